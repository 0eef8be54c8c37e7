// The blend-mode compositor: per-pixel formulas, the choice between QPainter's
// own compositions and our scanline loop, and the flattening onto opaque
// pictures. Where the watermark goes is decided in app/shell.
#include "platform/picture/blend.h"

#include <algorithm>
#include <cmath>

namespace imvaro::picture {

namespace {

constexpr double kChannelMax = 255.0;
constexpr QRgb kOpaqueAlpha = 0xFF000000u;

// Luma weights of Lum(), as the W3C and PDF non-separable modes define them.
constexpr double kLumRed = 0.30;
constexpr double kLumGreen = 0.59;
constexpr double kLumBlue = 0.11;

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Hard light for one component: multiply for a dark source, screen for a
// light one, each with the source doubled into [0, 1].
double hardLight(double cb, double cs) {
    return cs <= 0.5 ? cb * 2 * cs : cb + (2 * cs - 1) - cb * (2 * cs - 1);
}

// Soft light, the W3C / PDF 2.0 curve: darkens like a gentle burn below
// mid-grey, lightens towards sqrt(Cb) above it (with a cubic near black).
double softLight(double cb, double cs) {
    if (cs <= 0.5) return cb - (1 - 2 * cs) * cb * (1 - cb);
    const double d = cb <= 0.25 ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
    return cb + (2 * cs - 1) * (d - cb);
}

RgbColor plain(const PremultipliedColor& p) {
    if (p.a <= 0) return {};
    const double inverse = 1 / p.a;
    return {p.r * inverse, p.g * inverse, p.b * inverse};
}

bool isSeparable(BlendMode mode) {
    return mode >= BlendMode::Normal && mode <= BlendMode::Exclusion;
}
bool isNonSeparable(BlendMode mode) {
    return mode >= BlendMode::Hue && mode <= BlendMode::Luminosity;
}

// Porter–Duff: result = Fa·source + Fb·destination, on all four premultiplied
// components, with the fractions depending on the two alphas only.
struct PorterDuffFractions {
    double fa;
    double fb;
};

PorterDuffFractions porterDuff(BlendMode mode, double as, double ab) {
    switch (mode) {
    case BlendMode::Clear:
        return {0, 0};
    case BlendMode::Copy:
        return {1, 0};
    case BlendMode::SourceIn:
        return {ab, 0};
    case BlendMode::SourceOut:
        return {1 - ab, 0};
    case BlendMode::SourceAtop:
        return {ab, 1 - as};
    case BlendMode::DestinationOver:
        return {1 - ab, 1};
    case BlendMode::DestinationIn:
        return {0, as};
    case BlendMode::DestinationOut:
        return {0, 1 - as};
    case BlendMode::DestinationAtop:
        return {1 - ab, as};
    case BlendMode::XOR:
        return {1 - ab, 1 - as};
    default:
        return {1, 1 - as}; // source over
    }
}

// The compositing of the blend modes: with premultiplied cs, cb and plain Cs,
// Cb, the W3C form co = cs·(1 − αb) + cb·(1 − αs) + αs·αb·B(Cb, Cs) and
// αo = αs + αb − αs·αb. Dividing co by αo gives the PDF form
// Cr = (1 − αs/αr)·Cb + (αs/αr)·((1 − αb)·Cs + αb·B(Cb, Cs)).
PremultipliedColor compositeBlend(const PremultipliedColor& s, const PremultipliedColor& d,
                                  const RgbColor& blended) {
    const double both = s.a * d.a;
    return {s.r * (1 - d.a) + d.r * (1 - s.a) + both * blended.r,
            s.g * (1 - d.a) + d.g * (1 - s.a) + both * blended.g,
            s.b * (1 - d.a) + d.b * (1 - s.a) + both * blended.b, s.a + d.a - both};
}

inline PremultipliedColor blendCore(BlendMode mode, const PremultipliedColor& s,
                                    const PremultipliedColor& d) {
    if (isSeparable(mode)) {
        const RgbColor cs = plain(s);
        const RgbColor cb = plain(d);
        return compositeBlend(s, d,
                              {separableBlend(mode, cb.r, cs.r), separableBlend(mode, cb.g, cs.g),
                               separableBlend(mode, cb.b, cs.b)});
    }
    if (isNonSeparable(mode))
        return compositeBlend(s, d, nonSeparableBlend(mode, plain(d), plain(s)));
    if (mode == BlendMode::PlusLighter) {
        // R = min(1, S + D) on every premultiplied component: light adds up.
        return {std::min(1.0, s.r + d.r), std::min(1.0, s.g + d.g), std::min(1.0, s.b + d.b),
                std::min(1.0, s.a + d.a)};
    }
    if (mode == BlendMode::PlusDarker) {
        // R = max(0, 1 − ((1 − D) + (1 − S))): the missing light of both adds
        // up. With premultiplied pixels "1" is the pixel's own coverage, so
        // the missing light of a component is α − c and the whole is
        // co = max(0, αo − ((αs − cs) + (αb − cb))) with αo = min(1, αs + αb).
        // For opaque pixels this is the formula above; a transparent source
        // leaves the destination as it was, as in normal to luminosity and in
        // plus lighter.
        const double a = std::min(1.0, s.a + d.a);
        const auto dark = [&](double sc, double dc) {
            return std::max(0.0, a - ((s.a - sc) + (d.a - dc)));
        };
        return {dark(s.r, d.r), dark(s.g, d.g), dark(s.b, d.b), a};
    }
    const PorterDuffFractions f = porterDuff(mode, s.a, d.a);
    return {f.fa * s.r + f.fb * d.r, f.fa * s.g + f.fb * d.g, f.fa * s.b + f.fb * d.b,
            f.fa * s.a + f.fb * d.a};
}

PremultipliedColor unpack(QRgb p) {
    return {qRed(p) / kChannelMax, qGreen(p) / kChannelMax, qBlue(p) / kChannelMax,
            qAlpha(p) / kChannelMax};
}

// Nearest step; the values are clamped to [0, 1] first, so adding a half and
// truncating rounds correctly (and is much faster than std::lround).
int toChannel(double v) {
    return int(clamp01(v) * kChannelMax + 0.5);
}

QRgb pack(const PremultipliedColor& p) {
    const int a = toChannel(p.a);
    const auto channel = [a](double c) { return std::min(a, toChannel(c)); };
    return qRgba(channel(p.r), channel(p.g), channel(p.b), a);
}

// Modes in which a fully transparent source pixel leaves the destination as
// it was, so the loop may skip it.
constexpr bool transparentIsIdentity(BlendMode mode) {
    return (mode >= BlendMode::Normal && mode <= BlendMode::Luminosity) ||
           mode == BlendMode::SourceAtop || mode == BlendMode::DestinationOver ||
           mode == BlendMode::DestinationOut || mode == BlendMode::XOR ||
           mode == BlendMode::PlusDarker || mode == BlendMode::PlusLighter;
}

template <BlendMode Mode>
void blendRows(QImage& destination, const QImage& source, QPoint topLeft, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(source.constScanLine(y - topLeft.y())) +
                        (area.left() - topLeft.x());
        auto* d = reinterpret_cast<QRgb*>(destination.scanLine(y)) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            if constexpr (transparentIsIdentity(Mode)) {
                if (qAlpha(s[x]) == 0) continue;
            }
            d[x] = pack(blendCore(Mode, unpack(s[x]), unpack(d[x])));
        }
    }
}

// Our own loop, for the modes QPainter does not compute as we need.
void blendWithLoop(QImage& destination, const QImage& source, QPoint topLeft, const QRect& area,
                   BlendMode mode) {
    switch (mode) {
#define IMVARO_BLEND_CASE(m)                                                                       \
    case BlendMode::m:                                                                             \
        blendRows<BlendMode::m>(destination, source, topLeft, area);                               \
        break;
        IMVARO_BLEND_CASE(Normal)
        IMVARO_BLEND_CASE(Multiply)
        IMVARO_BLEND_CASE(Screen)
        IMVARO_BLEND_CASE(Overlay)
        IMVARO_BLEND_CASE(Darken)
        IMVARO_BLEND_CASE(Lighten)
        IMVARO_BLEND_CASE(ColorDodge)
        IMVARO_BLEND_CASE(ColorBurn)
        IMVARO_BLEND_CASE(SoftLight)
        IMVARO_BLEND_CASE(HardLight)
        IMVARO_BLEND_CASE(Difference)
        IMVARO_BLEND_CASE(Exclusion)
        IMVARO_BLEND_CASE(Hue)
        IMVARO_BLEND_CASE(Saturation)
        IMVARO_BLEND_CASE(Color)
        IMVARO_BLEND_CASE(Luminosity)
        IMVARO_BLEND_CASE(Clear)
        IMVARO_BLEND_CASE(Copy)
        IMVARO_BLEND_CASE(SourceIn)
        IMVARO_BLEND_CASE(SourceOut)
        IMVARO_BLEND_CASE(SourceAtop)
        IMVARO_BLEND_CASE(DestinationOver)
        IMVARO_BLEND_CASE(DestinationIn)
        IMVARO_BLEND_CASE(DestinationOut)
        IMVARO_BLEND_CASE(DestinationAtop)
        IMVARO_BLEND_CASE(XOR)
        IMVARO_BLEND_CASE(PlusDarker)
        IMVARO_BLEND_CASE(PlusLighter)
#undef IMVARO_BLEND_CASE
    }
}

// An RGB32 picture must hold 0xFF in its unused alpha byte; our compositing
// reads that byte as the destination's alpha, and QPainter leaves computed
// alphas in it.
void makeOpaque(QImage& picture, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* d = reinterpret_cast<QRgb*>(picture.scanLine(y)) + area.left();
        for (int x = 0; x < area.width(); ++x)
            d[x] |= kOpaqueAlpha;
    }
}

// destination is RGB32 or ARGB32_Premultiplied, source ARGB32_Premultiplied.
void compositeInto(QImage& destination, const QImage& source, QPoint topLeft, const QRect& area,
                   BlendMode mode) {
    const bool opaque = destination.format() == QImage::Format_RGB32;
    if (opaque) makeOpaque(destination, area);
    if (const auto qtMode = qtCompositionMode(mode)) {
        // An RGB32 picture with opaque alpha bytes is a valid premultiplied
        // one; viewing it so makes QPainter use the same premultiplied
        // formulas on both kinds of destination.
        QImage view(destination.bits(), destination.width(), destination.height(),
                    destination.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&view);
        painter.setCompositionMode(*qtMode);
        painter.drawImage(topLeft, source);
    } else {
        blendWithLoop(destination, source, topLeft, area, mode);
    }
    if (opaque) makeOpaque(destination, area);
}

} // namespace

BlendMode blendModeFromNumber(std::int64_t number) {
    if (number < 0 || number >= kBlendModeCount) return BlendMode::Normal;
    return static_cast<BlendMode>(number);
}

double separableBlend(BlendMode mode, double cb, double cs) {
    switch (mode) {
    case BlendMode::Multiply:
        return cb * cs;
    case BlendMode::Screen:
        return cb + cs - cb * cs;
    case BlendMode::Overlay:
        return hardLight(cs, cb); // hard light with the layers swapped
    case BlendMode::Darken:
        return std::min(cb, cs);
    case BlendMode::Lighten:
        return std::max(cb, cs);
    case BlendMode::ColorDodge:
        // Black stays black even under a white source (PDF 2.0 and W3C).
        if (cb <= 0) return 0;
        return cs >= 1 ? 1 : std::min(1.0, cb / (1 - cs));
    case BlendMode::ColorBurn:
        // White stays white even under a black source (PDF 2.0 and W3C).
        if (cb >= 1) return 1;
        return cs <= 0 ? 0 : 1 - std::min(1.0, (1 - cb) / cs);
    case BlendMode::SoftLight:
        return softLight(cb, cs);
    case BlendMode::HardLight:
        return hardLight(cb, cs);
    case BlendMode::Difference:
        return std::abs(cb - cs);
    case BlendMode::Exclusion:
        return cb + cs - 2 * cb * cs;
    default:
        return cs;
    }
}

double Lum(RgbColor c) {
    return kLumRed * c.r + kLumGreen * c.g + kLumBlue * c.b;
}

RgbColor ClipColor(RgbColor c) {
    const double l = Lum(c);
    const double n = std::min({c.r, c.g, c.b});
    const double x = std::max({c.r, c.g, c.b});
    // Pull out-of-range components towards the luminosity, keeping it and the
    // hue; the guards stand for the degenerate grey case where no pull is due.
    if (n < 0 && l - n > 0) {
        const double k = l / (l - n);
        c = {l + (c.r - l) * k, l + (c.g - l) * k, l + (c.b - l) * k};
    }
    if (x > 1 && x - l > 0) {
        const double k = (1 - l) / (x - l);
        c = {l + (c.r - l) * k, l + (c.g - l) * k, l + (c.b - l) * k};
    }
    return c;
}

RgbColor SetLum(RgbColor c, double lum) {
    const double d = lum - Lum(c);
    return ClipColor({c.r + d, c.g + d, c.b + d});
}

double Sat(RgbColor c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

RgbColor SetSat(RgbColor c, double sat) {
    // Stretch the components so the smallest is 0 and the largest is sat; the
    // middle one keeps its relative place. A grey has no hue and becomes black.
    const double n = std::min({c.r, c.g, c.b});
    const double x = std::max({c.r, c.g, c.b});
    if (x <= n) return {};
    const double k = sat / (x - n);
    return {(c.r - n) * k, (c.g - n) * k, (c.b - n) * k};
}

RgbColor nonSeparableBlend(BlendMode mode, RgbColor cb, RgbColor cs) {
    switch (mode) {
    case BlendMode::Hue:
        return SetLum(SetSat(cs, Sat(cb)), Lum(cb));
    case BlendMode::Saturation:
        return SetLum(SetSat(cb, Sat(cs)), Lum(cb));
    case BlendMode::Color:
        return SetLum(cs, Lum(cb));
    case BlendMode::Luminosity:
        return SetLum(cb, Lum(cs));
    default:
        return cs;
    }
}

PremultipliedColor blendPixel(BlendMode mode, PremultipliedColor source,
                              PremultipliedColor destination) {
    return blendCore(mode, source, destination);
}

QRgb blendPixel(BlendMode mode, QRgb source, QRgb destination) {
    return pack(blendCore(mode, unpack(source), unpack(destination)));
}

// Checked against our formulas over random pixel pairs: these agree within
// one step of rounding. Qt's colour dodge loses precision for sources near
// white (up to 112 steps off), its soft light and exclusion are up to three
// steps off, so those three, like the modes Qt lacks, take our loop.
std::optional<QPainter::CompositionMode> qtCompositionMode(BlendMode mode) {
    switch (mode) {
    case BlendMode::Normal:
        return QPainter::CompositionMode_SourceOver;
    case BlendMode::Multiply:
        return QPainter::CompositionMode_Multiply;
    case BlendMode::Screen:
        return QPainter::CompositionMode_Screen;
    case BlendMode::Overlay:
        return QPainter::CompositionMode_Overlay;
    case BlendMode::Darken:
        return QPainter::CompositionMode_Darken;
    case BlendMode::Lighten:
        return QPainter::CompositionMode_Lighten;
    case BlendMode::ColorBurn:
        return QPainter::CompositionMode_ColorBurn;
    case BlendMode::HardLight:
        return QPainter::CompositionMode_HardLight;
    case BlendMode::Difference:
        return QPainter::CompositionMode_Difference;
    case BlendMode::Clear:
        return QPainter::CompositionMode_Clear;
    case BlendMode::Copy:
        return QPainter::CompositionMode_Source;
    case BlendMode::SourceIn:
        return QPainter::CompositionMode_SourceIn;
    case BlendMode::SourceOut:
        return QPainter::CompositionMode_SourceOut;
    case BlendMode::SourceAtop:
        return QPainter::CompositionMode_SourceAtop;
    case BlendMode::DestinationOver:
        return QPainter::CompositionMode_DestinationOver;
    case BlendMode::DestinationIn:
        return QPainter::CompositionMode_DestinationIn;
    case BlendMode::DestinationOut:
        return QPainter::CompositionMode_DestinationOut;
    case BlendMode::DestinationAtop:
        return QPainter::CompositionMode_DestinationAtop;
    case BlendMode::XOR:
        return QPainter::CompositionMode_Xor;
    case BlendMode::PlusLighter:
        return QPainter::CompositionMode_Plus;
    default:
        return std::nullopt;
    }
}

void drawBlended(QImage& destination, const QImage& source, QPoint topLeft, BlendMode mode) {
    if (destination.isNull() || source.isNull()) return;
    const QRect area = QRect(topLeft, source.size()).intersected(destination.rect());
    if (area.isEmpty()) return;
    const QImage premultiplied = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (premultiplied.isNull()) return;
    // Composite in RGB32 when the destination is opaque, premultiplied ARGB
    // when it has alpha; any other format is converted there and back.
    const QImage::Format working =
        destination.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (destination.format() == working) {
        compositeInto(destination, premultiplied, topLeft, area, mode);
        return;
    }
    QImage converted = destination.convertToFormat(working);
    if (converted.isNull()) return;
    compositeInto(converted, premultiplied, topLeft, area, mode);
    QImage back = converted.convertToFormat(destination.format());
    if (!back.isNull()) destination = back;
}

} // namespace imvaro::picture
