// The blend-mode compositor against reference formulas written independently
// here (the PDF form of the blend modes, the region form of Porter–Duff), at
// the pixel level and through whole pictures, plus its clipping, flattening
// and format handling.
#include "platform/picture/blend.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace imvaro::picture;

namespace {

using Px = PremultipliedColor;

// Undoes premultiplication, so a stored 0.25 at alpha 0.5 gives the plain colour 0.5. At zero
// alpha it answers 0 instead of dividing 0 by 0; pdfBlend gives such a colour no weight, so the
// choice does not show in the result.
double plainOf(double c, double a) {
    return a > 0 ? c / a : 0;
}

// The PDF form: Cr = (1 − αs/αr)·Cb + (αs/αr)·((1 − αb)·Cs + αb·B(Cb, Cs)),
// αr = αs + αb − αs·αb, on plain colours; answered premultiplied.
Px pdfBlend(const std::function<RgbColor(RgbColor, RgbColor)>& blend, Px s, Px d) {
    // The coverage of the union: two halves give 0.5 + 0.5 - 0.25 = 0.75.
    const double ar = s.a + d.a - s.a * d.a;
    // With alphas from 0 to 1 this happens only when both pixels are fully transparent, and it has
    // to come before the division by ar below.
    if (ar <= 0) return {};
    const RgbColor cs{plainOf(s.r, s.a), plainOf(s.g, s.a), plainOf(s.b, s.a)};
    const RgbColor cb{plainOf(d.r, d.a), plainOf(d.g, d.a), plainOf(d.b, d.a)};
    // The backdrop goes first and the source second, the reverse of this function's own s, d
    // order.
    const RgbColor b = blend(cb, cs);
    const double t = s.a / ar;
    // Works on plain colours and multiplies by ar last to answer premultiplied. Over an opaque
    // backdrop with a source alpha of 0.5, ar is 1 and t is 0.5, so the result is half backdrop
    // and half B; the plain source colour drops out because 1 - d.a is 0.
    const auto mix = [&](double Cb, double Cs, double B) {
        return ((1 - t) * Cb + t * ((1 - d.a) * Cs + d.a * B)) * ar;
    };
    return {mix(cb.r, cs.r, b.r), mix(cb.g, cs.g, b.g), mix(cb.b, cs.b, b.b), ar};
}

// Lifts a formula for one channel to whole colours. The backdrop is the first argument of f, which
// matters for the formulas that are not symmetric, such as dodge, burn and soft light.
std::function<RgbColor(RgbColor, RgbColor)> perComponent(std::function<double(double, double)> f) {
    return [f](RgbColor b, RgbColor s) { return RgbColor{f(b.r, s.r), f(b.g, s.g), f(b.b, s.b)}; };
}

// Porter and Duff's region form: where both cover, where only the source
// covers, where only the destination covers, each keeps the source ('S'), the
// destination ('D') or nothing ('0').
Px porterDuffRegions(char both, char sourceOnly, char destinationOnly, Px s, Px d) {
    // The inputs are premultiplied, so sc already carries the source's own coverage and only needs
    // the share of the destination: d.a where both cover, 1 - d.a where the source is alone. If
    // the source is kept in both regions the two shares add up to sc itself, which is Copy. Alpha
    // goes through the same formula as the colours.
    const auto channel = [&](double sc, double dc) {
        double v = 0;
        if (both == 'S') v += sc * d.a;
        if (both == 'D') v += dc * s.a;
        if (sourceOnly == 'S') v += sc * (1 - d.a);
        if (destinationOnly == 'D') v += dc * (1 - s.a);
        return v;
    };
    return {channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b), channel(s.a, d.a)};
}

// Multiplies for dark sources and screens for light ones. The branches meet at s = 0.5, where both
// give b. Overlay below uses this same function with its arguments exchanged.
double hardLightRef(double b, double s) {
    return s <= 0.5 ? 2 * s * b : 1 - 2 * (1 - s) * (1 - b);
}

// The reference takes source then destination, premultiplied, in the same order as blendPixel, so
// a test can hand both the same pair.
struct ModeCase {
    BlendMode mode;
    std::function<Px(Px, Px)> reference;
};

// Builds the table that both formula tests walk. The callables own what they capture, so the table
// stays valid after the local helpers here are gone.
std::vector<ModeCase> modeCases() {
    const auto blend = [](std::function<double(double, double)> f) {
        return [g = perComponent(std::move(f))](Px s, Px d) { return pdfBlend(g, s, d); };
    };
    // B(Cb, Cs) comes from nonSeparableBlend itself, so these four rows check the alpha arithmetic
    // around it. Its colours are held to fixed numbers in NonSeparableHelpersGiveKnownValues.
    const auto nonSeparable = [](BlendMode m) {
        return [m](Px s, Px d) {
            return pdfBlend([m](RgbColor b, RgbColor c) { return nonSeparableBlend(m, b, c); }, s,
                            d);
        };
    };
    // The letters come in the order both, source only, destination only. They are captured by copy
    // because the returned function outlives this call.
    const auto regions = [](char both, char so, char dOnly) {
        return [=](Px s, Px d) { return porterDuffRegions(both, so, dOnly, s, d); };
    };
    return {
        {BlendMode::Normal, blend([](double, double s) { return s; })},
        {BlendMode::Multiply, blend([](double b, double s) { return b * s; })},
        {BlendMode::Screen, blend([](double b, double s) { return 1 - (1 - b) * (1 - s); })},
        {BlendMode::Overlay, blend([](double b, double s) { return hardLightRef(s, b); })},
        {BlendMode::Darken, blend([](double b, double s) { return std::min(b, s); })},
        {BlendMode::Lighten, blend([](double b, double s) { return std::max(b, s); })},
        {BlendMode::ColorDodge, blend([](double b, double s) {
             // The black backdrop is tested first, so black stays black even under a white source,
             // where b / (1 - s) would be 0 / 0. For any other backdrop s == 1 gives white without
             // dividing by zero. In between, b = 0.25 and s = 0.5 give 0.5.
             return b == 0 ? 0 : (s == 1 ? 1 : std::min(1.0, b / (1 - s)));
         })},
        {BlendMode::ColorBurn, blend([](double b, double s) {
             // The mirror of dodge: a white backdrop wins over a black source, and the s == 0 case
             // avoids the division. For example b = 0.75 and s = 0.5 give 1 - 0.25 / 0.5 = 0.5.
             return b == 1 ? 1 : (s == 0 ? 0 : 1 - std::min(1.0, (1 - b) / s));
         })},
        {BlendMode::SoftLight, blend([](double b, double s) {
             // At s = 0.5 the factor 1 - 2s is zero and so is 2s - 1 in the other branch, so both
             // give b and the curve has no jump.
             if (s <= 0.5) return b - (1 - 2 * s) * b * (1 - b);
             // The polynomial and the square root meet at b = 0.25, where both give 0.5.
             const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
             return b + (2 * s - 1) * (d - b);
         })},
        {BlendMode::HardLight, blend(hardLightRef)},
        {BlendMode::Difference, blend([](double b, double s) { return std::abs(b - s); })},
        {BlendMode::Exclusion, blend([](double b, double s) { return b + s - 2 * b * s; })},
        {BlendMode::Hue, nonSeparable(BlendMode::Hue)},
        {BlendMode::Saturation, nonSeparable(BlendMode::Saturation)},
        {BlendMode::Color, nonSeparable(BlendMode::Color)},
        {BlendMode::Luminosity, nonSeparable(BlendMode::Luminosity)},
        {BlendMode::Clear, regions('0', '0', '0')},
        {BlendMode::Copy, regions('S', 'S', '0')},
        {BlendMode::SourceIn, regions('S', '0', '0')},
        {BlendMode::SourceOut, regions('0', 'S', '0')},
        {BlendMode::SourceAtop, regions('S', '0', 'D')},
        {BlendMode::DestinationOver, regions('D', 'S', 'D')},
        {BlendMode::DestinationIn, regions('D', '0', '0')},
        {BlendMode::DestinationOut, regions('0', '0', 'D')},
        {BlendMode::DestinationAtop, regions('D', 'S', '0')},
        {BlendMode::XOR, regions('0', 'S', 'D')},
        // Opaque pixels: R = max(0, 1 − ((1 − D) + (1 − S))); the coverage of
        // each pixel stands for "1" when it is not opaque.
        {BlendMode::PlusDarker,
         [](Px s, Px d) {
             // Adds up how far each pixel falls short of its own alpha and takes that from the
             // joint alpha. Opaque 0.8 and 0.7 give 1 - (0.2 + 0.3) = 0.5. With a transparent
             // destination a equals s.a and the source comes back unchanged. The lower clamp is
             // needed when the shortfalls exceed a.
             const double a = std::min(1.0, s.a + d.a);
             const auto c = [&](double sc, double dc) {
                 return std::max(0.0, a - ((s.a - sc) + (d.a - dc)));
             };
             return Px{c(s.r, d.r), c(s.g, d.g), c(s.b, d.b), a};
         }},
        {BlendMode::PlusLighter,
         [](Px s, Px d) {
             // Each channel is capped on its own. Since no colour exceeds its alpha in either
             // input, none exceeds it in the capped sum, and the result is still a valid
             // premultiplied pixel.
             return Px{std::min(1.0, s.r + d.r), std::min(1.0, s.g + d.g), std::min(1.0, s.b + d.b),
                       std::min(1.0, s.a + d.a)};
         }},
    };
}

// Only scales bytes to 0..1. The bytes are taken as already premultiplied, so nothing is
// multiplied by alpha here.
Px toPx(QRgb p) {
    return {qRed(p) / 255.0, qGreen(p) / 255.0, qBlue(p) / 255.0, qAlpha(p) / 255.0};
}

// Premultiplied test pixels: opaque colours, black and white, near-white
// (where integer dodge loses precision), partial and zero alpha.
const std::vector<QRgb> kSources = {
    qRgba(200, 100, 50, 255), qRgba(0, 0, 0, 255),     qRgba(255, 255, 255, 255),
    qRgba(252, 250, 1, 255),  qRgba(60, 20, 100, 128), qRgba(10, 120, 200, 200),
    qRgba(30, 30, 30, 40),    qRgba(0, 0, 0, 0),       qRgba(114, 243, 159, 244),
};
// Kept apart from the translucent ones because an RGB32 picture can hold only these.
const std::vector<QRgb> kOpaqueDestinations = {
    qRgba(128, 128, 128, 255), qRgba(30, 200, 90, 255), qRgba(0, 0, 0, 255),
    qRgba(255, 255, 255, 255), qRgba(1, 64, 250, 255),  qRgba(180, 40, 220, 255),
    qRgba(103, 1, 45, 255),
};
// The fully transparent pixel, paired with the transparent source, reaches the case where the
// result has no coverage at all.
const std::vector<QRgb> kTranslucentDestinations = {
    qRgba(50, 100, 20, 128),
    qRgba(0, 0, 0, 0),
    qRgba(90, 10, 70, 230),
};

std::string name(BlendMode m) {
    return "mode " + std::to_string(int(m));
}

// The largest difference of the four channels, not their sum, so a limit of 1 allows every channel
// its own rounding step.
int channelError(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// Clamping comes before scaling so that no channel can spill into its neighbour's byte. Halves
// round up: 0.5 becomes 127.5 and then 128.
QRgb to8(Px p) {
    const auto c = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return qRgba(c(p.r), c(p.g), c(p.b), c(p.a));
}

} // namespace

TEST(Blend, EveryModeMatchesItsReferenceFormula) {
    std::vector<QRgb> destinations = kOpaqueDestinations;
    destinations.insert(destinations.end(), kTranslucentDestinations.begin(),
                        kTranslucentDestinations.end());
    const auto cases = modeCases();
    // Raising kBlendModeCount without adding a reference row stops the test here, before a mode
    // could go unchecked.
    ASSERT_EQ(int(cases.size()), kBlendModeCount);
    for (const ModeCase& c : cases) {
        for (QRgb s : kSources) {
            for (QRgb d : destinations) {
                const Px want = c.reference(toPx(s), toPx(d));
                const Px got = blendPixel(c.mode, toPx(s), toPx(d));
                const double err = std::max({std::abs(want.r - got.r), std::abs(want.g - got.g),
                                             std::abs(want.b - got.b), std::abs(want.a - got.a)});
                // The bound is far below one 8-bit step (about 0.004), so an error that rounding
                // to bytes would hide still fails. The pixels are printed in hex as alpha, red,
                // green, blue.
                EXPECT_LT(err, 1e-9) << name(c.mode) << " s=" << std::hex << s << " d=" << d;
            }
        }
    }
}

// Through whole pictures every mode, Qt's compositions included, stays within
// one rounding step of the reference, on premultiplied and on opaque RGB32
// destinations (where the result is flattened: colour kept, alpha opaque).
TEST(Blend, PicturesMatchTheReferenceOnBothDestinationKinds) {
    std::vector<QRgb> all = kOpaqueDestinations;
    all.insert(all.end(), kTranslucentDestinations.begin(), kTranslucentDestinations.end());
    struct Kind {
        QImage::Format format;
        const std::vector<QRgb>* destinations;
    };
    // Each kind points at its list of destinations, so both vectors have to outlive this array.
    const Kind kinds[] = {{QImage::Format_ARGB32_Premultiplied, &all},
                          {QImage::Format_RGB32, &kOpaqueDestinations}};
    for (const Kind& kind : kinds) {
        const auto& dsts = *kind.destinations;
        // Every source against every destination: rows are destinations and
        // each row is long enough for QPainter's vector paths.
        const int width = int(kSources.size());
        const int height = int(dsts.size());
        QImage source(width, height, QImage::Format_ARGB32_Premultiplied);
        QImage base(width, height, kind.format);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Columns vary the source and rows the destination, so one composite covers every
                // pair and a failing x, y names its pair directly.
                reinterpret_cast<QRgb*>(source.scanLine(y))[x] = kSources[std::size_t(x)];
                reinterpret_cast<QRgb*>(base.scanLine(y))[x] = dsts[std::size_t(y)];
            }
        }
        for (const ModeCase& c : modeCases()) {
            // The copy shares its pixels with base until drawBlended writes to it, so base stays
            // fresh for the next mode.
            QImage out = base;
            drawBlended(out, source, QPoint(0, 0), c.mode);
            ASSERT_EQ(out.format(), kind.format);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    QRgb want = to8(
                        c.reference(toPx(kSources[std::size_t(x)]), toPx(dsts[std::size_t(y)])));
                    // The reference keeps its own alpha, while an RGB32 picture must hold 255
                    // there. Clear, for instance, gives 0x00000000 and is expected as 0xFF000000.
                    // The colour bytes are left premultiplied, which amounts to laying the result
                    // over black.
                    if (kind.format == QImage::Format_RGB32) want |= 0xFF000000u;
                    const QRgb got = reinterpret_cast<const QRgb*>(out.constScanLine(y))[x];
                    EXPECT_LE(channelError(want, got), 1)
                        << name(c.mode) << " format " << kind.format << std::hex
                        << " s=" << kSources[std::size_t(x)] << " d=" << dsts[std::size_t(y)]
                        << " want=" << want << " got=" << got;
                }
            }
        }
    }
}

TEST(Blend, NonSeparableHelpersGiveKnownValues) {
    struct Case {
        BlendMode mode;
        RgbColor backdrop, source, want;
    };
    // The numbers follow from luminosity weights of 0.3, 0.59 and 0.11. In the first row the
    // backdrop has luminosity 0.52 and saturation 0.4; blue at that saturation is (0, 0, 0.4) with
    // luminosity 0.044, and adding the missing 0.476 gives the result. In the first Color row the
    // shift gives (1.2, 0.2, 0.2), which is then pulled towards its luminosity 0.5 until the
    // largest channel is 1, leaving 0.285714 in the others.
    const Case cases[] = {
        {BlendMode::Hue, {0.8, 0.4, 0.4}, {0, 0, 1}, {0.476, 0.476, 0.876}},
        {BlendMode::Hue, {0.2, 0.6, 0.3}, {1, 0.5, 0}, {0.609, 0.409, 0.209}},
        {BlendMode::Saturation, {0.8, 0.4, 0.4}, {0.5, 0.5, 0.5}, {0.52, 0.52, 0.52}},
        {BlendMode::Saturation, {0.6, 0.5, 0.4}, {1, 0, 0}, {0.872269, 0.436134, 0}},
        {BlendMode::Color, {0.5, 0.5, 0.5}, {1, 0, 0}, {1, 0.285714, 0.285714}},
        {BlendMode::Color, {0.1, 0.1, 0.1}, {0, 1, 1}, {0, 0.142857, 0.142857}},
        {BlendMode::Luminosity, {1, 0, 0}, {0.5, 0.5, 0.5}, {1, 0.285714, 0.285714}},
        {BlendMode::Luminosity, {0.2, 0.4, 0.9}, {0.95, 0.95, 0.95}, {0.930693, 0.950495, 1}},
    };
    for (const Case& c : cases) {
        const RgbColor got = nonSeparableBlend(c.mode, c.backdrop, c.source);
        // The expected values are written to six decimals, which sets the tolerance.
        EXPECT_NEAR(got.r, c.want.r, 1e-6) << name(c.mode);
        EXPECT_NEAR(got.g, c.want.g, 1e-6) << name(c.mode);
        EXPECT_NEAR(got.b, c.want.b, 1e-6) << name(c.mode);
    }
}

// Every mode, Porter–Duff ones included, changes only the pixels under the
// source's rectangle; the rectangle is clipped to the destination.
TEST(Blend, OnlyTheClippedSourceRectangleChanges) {
    const QRgb background = qRgb(90, 140, 190);
    QImage source(4, 3, QImage::Format_ARGB32_Premultiplied);
    source.fill(qRgba(0, 0, 0, 0)); // transparent: clear, copy and source in still erase
    // With a transparent source each of these modes leaves nothing, so every covered pixel must
    // turn black and every other one must keep the background.
    for (BlendMode mode : {BlendMode::Clear, BlendMode::Copy, BlendMode::SourceIn,
                           BlendMode::DestinationIn, BlendMode::DestinationAtop}) {
        // The first two positions hang over the top left and bottom right corners, leaving 2 by 2
        // pixels each; the third lies wholly inside.
        for (QPoint at : {QPoint(-2, -1), QPoint(8, 5), QPoint(3, 2)}) {
            QImage out(10, 7, QImage::Format_RGB32);
            out.fill(background);
            drawBlended(out, source, at, mode);
            const QRect covered = QRect(at, source.size()) & out.rect();
            for (int y = 0; y < out.height(); ++y) {
                for (int x = 0; x < out.width(); ++x) {
                    const QRgb want = covered.contains(x, y) ? qRgb(0, 0, 0) : background;
                    EXPECT_EQ(out.pixel(x, y), want) << name(mode) << " at " << at.x() << ","
                                                     << at.y() << " pixel " << x << "," << y;
                }
            }
        }
    }
    // Entirely outside, or null pictures: nothing happens and nothing fails.
    QImage out(10, 7, QImage::Format_RGB32);
    out.fill(background);
    // The source is 4 wide, so at x = -4 its last column is -1, just short of the picture. Pixel
    // (0, 0) would be the first to change if the clipping were off by one.
    drawBlended(out, source, QPoint(-4, 0), BlendMode::Clear);
    drawBlended(out, QImage(), QPoint(0, 0), BlendMode::Clear);
    EXPECT_EQ(out.pixel(0, 0), background);
    QImage none;
    drawBlended(none, source, QPoint(0, 0), BlendMode::Clear);
    EXPECT_TRUE(none.isNull());
}

// An RGB32 picture stores the premultiplied result with an opaque alpha byte,
// so that the next composite reads it as opaque again.
TEST(Blend, OpaqueDestinationsKeepOpaqueAlphaBytes) {
    QImage source(2, 1, QImage::Format_ARGB32_Premultiplied);
    source.setPixel(0, 0, qRgba(0, 0, 0, 128));
    source.setPixel(1, 0, qRgba(100, 50, 0, 128));
    for (int m = 0; m < kBlendModeCount; ++m) {
        QImage out(2, 1, QImage::Format_RGB32);
        out.fill(qRgb(200, 200, 200));
        drawBlended(out, source, QPoint(0, 0), BlendMode(m));
        // The stored words are read directly, because pixel() reports an RGB32 pixel as opaque
        // whatever its alpha byte holds.
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(qAlpha(reinterpret_cast<const QRgb*>(out.constScanLine(0))[x]), 255)
                << name(BlendMode(m));
    }
    QImage out(2, 1, QImage::Format_RGB32);
    out.fill(qRgb(200, 200, 200));
    drawBlended(out, source, QPoint(0, 0), BlendMode::DestinationOut);
    // The source alpha of 128 leaves 200 * (1 - 128 / 255) = 99.6, which rounds to 100.
    EXPECT_EQ(out.pixel(0, 0), qRgb(100, 100, 100)); // half erased, laid over black
}

// Sources of any format composite as their premultiplied ARGB32 form; other
// destination formats keep their format and get the same colours.
TEST(Blend, AnyFormatOnEitherSide) {
    // This format holds plain colours, so the list below includes both premultiplied and plain
    // sources of the same picture.
    QImage reference(3, 2, QImage::Format_ARGB32);
    reference.fill(QColor(40, 160, 220, 140));
    reference.setPixel(1, 1, qRgba(255, 0, 0, 255));
    const QImage sourceFormats[] = {
        reference.convertToFormat(QImage::Format_ARGB32_Premultiplied),
        reference,
        reference.convertToFormat(QImage::Format_RGBA64),
        reference.convertToFormat(QImage::Format_RGBA8888),
    };
    // The 3 by 2 source at (1, 1) leaves a border of background, so comparing whole pictures also
    // checks that nothing outside it changed.
    QImage expected(5, 4, QImage::Format_RGB32);
    expected.fill(qRgb(120, 90, 30));
    drawBlended(expected, sourceFormats[0], QPoint(1, 1), BlendMode::Multiply);
    for (const QImage& source : sourceFormats) {
        QImage out(5, 4, QImage::Format_RGB32);
        out.fill(qRgb(120, 90, 30));
        drawBlended(out, source, QPoint(1, 1), BlendMode::Multiply);
        EXPECT_EQ(out, expected) << "source format " << source.format();
    }
    // A grey or indexed source is opaque: the same as its RGB32 form.
    const QImage grey = reference.convertToFormat(QImage::Format_Grayscale8);
    // The grey picture is turned into RGB32 first and drawn with the same mode, giving the result
    // the direct grey and indexed draws must equal.
    QImage viaRgb(5, 4, QImage::Format_RGB32);
    viaRgb.fill(qRgb(120, 90, 30));
    drawBlended(viaRgb, grey.convertToFormat(QImage::Format_RGB32), QPoint(1, 1),
                BlendMode::Screen);
    for (const QImage& source : {grey, grey.convertToFormat(QImage::Format_Indexed8)}) {
        QImage out(5, 4, QImage::Format_RGB32);
        out.fill(qRgb(120, 90, 30));
        drawBlended(out, source, QPoint(1, 1), BlendMode::Screen);
        EXPECT_EQ(out, viaRgb) << "source format " << source.format();
    }
    QImage rgb888(5, 4, QImage::Format_RGB888);
    rgb888.fill(qRgb(120, 90, 30));
    drawBlended(rgb888, sourceFormats[0], QPoint(1, 1), BlendMode::Multiply);
    EXPECT_EQ(rgb888.format(), QImage::Format_RGB888);
    // Converting back to RGB32 allows an exact comparison with the Multiply result drawn straight
    // into that format.
    EXPECT_EQ(rgb888.convertToFormat(QImage::Format_RGB32), expected);
}

TEST(Blend, UnknownModeNumbersDrawAsNormal) {
    // 28 is the first number past the last mode, and the others are far out on either side or just
    // below zero.
    for (std::int64_t n : {std::int64_t(-1), std::int64_t(28), std::int64_t(1000), INT64_MIN})
        EXPECT_EQ(blendModeFromNumber(n), BlendMode::Normal) << n;
    // Every valid number has to come back as the enumerator of the same value, which the casts
    // from int in the tests above rely on.
    for (int n = 0; n < kBlendModeCount; ++n)
        EXPECT_EQ(int(blendModeFromNumber(n)), n);
}
