// Colour profiles: joining a JPEG's ICC chunks, converting to sRGB (Adobe RGB
// and Display P3 within a small colour difference, sRGB untouched, grey kept
// grey, broken or unsuitable profiles leaving the numbers alone), the fast
// form against Little CMS itself, and CMYK through its profile.
#include "platform/picture/colour_profile.h"
#include "tests/platform/picture/picture_fixtures.h"

#include <QRandomGenerator>
#include <array>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace imvaro::picture;
using namespace picturefixtures;

TEST(ColourProfile, JpegChunksAreJoinedInSequenceOrder) {
    const QByteArray jpeg = jpegOf(quadrantPicture(16, 16));
    const QByteArray profile = adobeRgbProfile();
    // More than 300 bytes means at least four chunks of 100, so the reversed order below really
    // differs from the forward one, and at least two chunks of 200.
    ASSERT_GT(profile.size(), 300);
    EXPECT_EQ(jpegIccProfile(withIccProfile(jpeg, profile)), profile);
    EXPECT_EQ(jpegIccProfile(withIccProfile(jpeg, profile, 100)), profile);
    // Division rounded up, so a short last chunk is counted: 560 bytes make 6 chunks.
    const qsizetype chunks = (profile.size() + 99) / 100;
    std::vector<int> reversed;
    // Sequence numbers run from 1, not 0, which is why a zero is among the broken cases below.
    for (int i = int(chunks); i >= 1; --i)
        reversed.push_back(i);
    EXPECT_EQ(jpegIccProfile(withIccProfile(jpeg, profile, 100, reversed)), profile);

    EXPECT_TRUE(jpegIccProfile(jpeg).isEmpty());
    // Each row gives the sequence numbers written and the count they claim. A set that is not
    // exactly 1 to count must give an empty profile, not a partly joined one.
    const struct {
        const char* label;
        std::vector<int> order;
        int count;
    } broken[] = {
        {"one missing", {1, 2}, 3},
        {"one repeated", {1, 1, 2}, 3},
        {"a zero", {0, 1, 2}, 3},
        {"beyond the count", {1, 2, 4}, 3},
    };
    for (const auto& b : broken)
        EXPECT_TRUE(jpegIccProfile(withIccProfile(jpeg, profile, 200, b.order, b.count)).isEmpty())
            << b.label;
}

TEST(ColourProfile, WideGamutPatchesBecomeTheirSrgbColours) {
    const std::vector<QRgb> patches = saturatedPatches();
    // ProPhoto: D50 white, and contributions reaching about 2 and -0.7.
    const QByteArray proPhoto =
        rgbProfile({0.3457, 0.3585, 1.0},
                   {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}}, 1.8);
    for (const auto& [label, profile] :
         {std::pair{"Adobe RGB", adobeRgbProfile()}, std::pair{"Display P3", displayP3Profile()},
          std::pair{"ProPhoto", proPhoto}}) {
        SCOPED_TRACE(label);
        // Each sRGB patch is first expressed in the profile's own numbers, so a correct conversion
        // has to bring back the patch it started from.
        std::vector<QRgb> stored;
        for (QRgb p : patches)
            stored.push_back(inProfile(p, profile));
        QImage picture = bands(stored, 4, 4);
        // The numbers alone are far from the colours meant.
        EXPECT_GT(deltaE(bandColour(picture, 0, int(patches.size())), patches[0]), 5);
        // The conversion works in place, so the bands read below are already in sRGB.
        ASSERT_EQ(convertToSrgb(picture, profile), ProfileUse::Converted);
        for (std::size_t i = 0; i < patches.size(); ++i)
            EXPECT_LT(deltaE(bandColour(picture, int(i), int(patches.size())), patches[i]), 1.5)
                << i;
    }
}

// The table form must give what Little CMS gives for every pixel.
TEST(ColourProfile, FastFormAgreesWithLittleCms) {
    const QByteArray profile = adobeRgbProfile();
    QImage picture(128, 128, QImage::Format_RGB32);
    // The fixed seed gives the same 16384 colours on every run, so a failure can be repeated.
    QRandomGenerator random(23);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, 0xFF000000u | (random.generate() & 0xFFFFFFu));
    // Taken before convertToSrgb overwrites the picture, so both conversions start from the same
    // pixels.
    QImage expected = picture.copy();
    cmsHPROFILE in = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    // BGRA is the order in which a 32-bit QRgb lies in little-endian memory. The rendering intent
    // and black point setting are part of what the fast form is compared with, so changing them
    // changes the expected colours.
    cmsHTRANSFORM exact = cmsCreateTransform(in, TYPE_BGRA_8, out, TYPE_BGRA_8, INTENT_PERCEPTUAL,
                                             cmsFLAGS_BLACKPOINTCOMPENSATION);
    for (int y = 0; y < expected.height(); ++y)
        cmsDoTransform(exact, expected.scanLine(y), expected.scanLine(y),
                       cmsUInt32Number(expected.width()));
    cmsDeleteTransform(exact);
    cmsCloseProfile(out);
    cmsCloseProfile(in);

    ASSERT_EQ(convertToSrgb(picture, profile), ProfileUse::Converted);
    int worst = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb a = picture.pixel(x, y), b = expected.pixel(x, y);
            // Keeps the largest difference of any colour channel over all pixels; alpha is left
            // out.
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 2);
}

TEST(ColourProfile, SrgbBrokenAndUnsuitableProfilesChangeNothing) {
    const QImage original = quadrantPicture(24, 16);
    const QByteArray adobe = adobeRgbProfile();
    QByteArray damaged = adobe;
    // An ICC header alone takes 128 bytes, so at 100 not even that is complete.
    damaged.truncate(100);
    // The expected answers tell apart an absent profile, one that is sRGB already, and one that is
    // unreadable or meant for another kind of pixel. In every case the pixels must come out as
    // they went in.
    const struct {
        const char* label;
        QByteArray profile;
        ProfileUse use;
    } cases[] = {
        {"sRGB", srgbProfile(), ProfileUse::AlreadySrgb},
        {"none", QByteArray(), ProfileUse::NoProfile},
        {"garbage", QByteArray(600, 'g'), ProfileUse::Refused},
        {"cut short", damaged, ProfileUse::Refused},
        {"CMYK on RGB pixels", swappedCmykProfile(), ProfileUse::Refused},
        {"grey on colour pixels", linearGreyProfile(), ProfileUse::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QImage picture = original.copy();
        EXPECT_EQ(convertToSrgb(picture, c.profile), c.use);
        EXPECT_TRUE(samePixels(picture, original));
    }
    EXPECT_EQ(profileSpace(adobe), ProfileSpace::Rgb);
    EXPECT_EQ(profileSpace(linearGreyProfile()), ProfileSpace::Grey);
    EXPECT_EQ(profileSpace(swappedCmykProfile()), ProfileSpace::Cmyk);
    EXPECT_EQ(profileSpace(QByteArray(600, 'g')), ProfileSpace::None);
}

TEST(ColourProfile, GreyStaysGreyAndAlphaIsKept) {
    QImage grey(8, 1, QImage::Format_RGB32);
    // Steps of 32 put level 128 at x = 4, the pixel checked against a known value below.
    for (int x = 0; x < 8; ++x)
        grey.setPixel(x, 0, qRgb(x * 32, x * 32, x * 32));
    ASSERT_EQ(convertToSrgb(grey, linearGreyProfile()), ProfileUse::Converted);
    for (int x = 0; x < 8; ++x) {
        const QRgb p = grey.pixel(x, 0);
        EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x;
    }
    // Linear light 128/255 is sRGB level 188.
    EXPECT_NEAR(qGreen(grey.pixel(4, 0)), 188, 2);

    QImage translucent(2, 1, QImage::Format_ARGB32);
    const QRgb stored = inProfile(qRgb(220, 40, 40), adobeRgbProfile());
    // The format is not premultiplied, so the colour is stored whole beside an alpha of 90 and
    // should convert as an opaque one would.
    translucent.setPixel(0, 0, qRgba(qRed(stored), qGreen(stored), qBlue(stored), 90));
    translucent.setPixel(1, 0, qRgba(0, 0, 0, 0));
    ASSERT_EQ(convertToSrgb(translucent, adobeRgbProfile()), ProfileUse::Converted);
    EXPECT_EQ(qAlpha(translucent.pixel(0, 0)), 90);
    EXPECT_EQ(qAlpha(translucent.pixel(1, 0)), 0);
    // Alpha is forced to opaque on the result so that only the colours are compared.
    EXPECT_LT(deltaE(translucent.pixel(0, 0) | 0xFF000000u, qRgb(220, 40, 40)), 1.5);
}

// A picture of CMYK samples as the row decoder gives them: C, M, Y, K in
// each word's bytes, in memory order.
QImage cmykSamples(QSize size, std::array<uchar, 4> samples) {
    // RGB32 serves only as a container of four bytes per pixel here; the byte that is normally
    // alpha holds K. Copying bytes keeps their memory order, which building a QRgb value would tie
    // to the machine's byte order.
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            std::memcpy(picture.scanLine(y) + 4 * x, samples.data(), 4);
    return picture;
}

TEST(ColourProfile, CmykGoesThroughItsProfileOrElseThePlainFormula) {
    // Cyan ink only, stored inverted as Adobe's writers do. The profile makes
    // cyan ink magenta, also in a picture large enough to convert in bands.
    for (const QSize size : {QSize(2, 1), QSize(2048, 1100)}) {
        // Inverted samples mean 0x00 is full ink and 0xFF is none.
        QImage cyan = cmykSamples(size, {0x00, 0xFF, 0xFF, 0xFF});
        ASSERT_EQ(cmykToSrgb(cyan, swappedCmykProfile()), ProfileUse::Converted);
        EXPECT_LT(colorDistance(cyan.pixel(0, 0), qRgb(255, 0, 255)), 40);
        const QRgb first = cyan.pixel(0, 0);
        // This byte held the K sample before, so the conversion has to replace it with an opaque
        // alpha.
        EXPECT_EQ(qAlpha(first), 255);
        // Every pixel started equal, so rows sampled down the whole height must match the first
        // one; a band that was skipped or converted twice would differ.
        for (int y = 0; y < size.height(); y += 97)
            ASSERT_EQ(cyan.pixel(size.width() - 1, y), first) << y;
    }
    // Without a usable CMYK profile, each channel is its sample times
    // black's, over 255, rounded down (Qt's reader's conversion).
    const struct {
        std::array<uchar, 4> samples;
        QRgb rgb;
    } plain[] = {
        {{0x00, 0xFF, 0xFF, 0xFF}, qRgb(0, 255, 255)},
        {{200, 100, 50, 128}, qRgb(100, 50, 25)},
        {{255, 255, 255, 0}, qRgb(0, 0, 0)},
        {{1, 254, 128, 254}, qRgb(0, 253, 127)},
    };
    // The Adobe RGB profile is readable but describes RGB, so it is refused for CMYK samples just
    // as the garbage is, and the plain formula is used.
    for (const QByteArray& profile : {QByteArray(), adobeRgbProfile(), QByteArray(700, 'x')})
        for (const auto& c : plain) {
            QImage picture = cmykSamples({3, 2}, c.samples);
            EXPECT_EQ(cmykToSrgb(picture, profile),
                      profile.isEmpty() ? ProfileUse::NoProfile : ProfileUse::Refused);
            EXPECT_EQ(picture.pixel(2, 1), c.rgb) << profile.size() << " " << int(c.samples[0]);
        }
}

// Messages of the picture category, caught while the object lives.
class PictureMessages {
public:
    // Qt takes a plain function as its handler, so the object is reached through sInstance, which
    // is set before the handler can be called. Only one object may live at a time, since a second
    // would replace the first's pointer.
    PictureMessages() {
        sInstance = this;
        mPrevious = qInstallMessageHandler(&PictureMessages::handle);
    }
    ~PictureMessages() {
        // The previous handler goes back first, so later messages reach it and not an object that
        // is going away.
        qInstallMessageHandler(mPrevious);
        sInstance = nullptr;
    }
    int count() const { return mCount; }

private:
    // Messages are counted or dropped, never passed to the previous handler. The category can be
    // null, so that is checked before its text is compared.
    static void handle(QtMsgType, const QMessageLogContext& context, const QString&) {
        if (sInstance && context.category && QByteArray(context.category) == "imvaro.picture")
            ++sInstance->mCount;
    }
    static inline PictureMessages* sInstance = nullptr;
    QtMessageHandler mPrevious = nullptr;
    int mCount = 0;
};

TEST(ColourProfile, AnUnusableProfileIsLoggedOnce) {
    // These bytes differ from the garbage used in the other tests, so the profile is new to
    // convertToSrgb when this test begins.
    const QByteArray garbage(640, 'q');
    // Has to exist before the first conversion, or the one message would be missed.
    const PictureMessages messages;
    for (int i = 0; i < 3; ++i) {
        QImage picture = quadrantPicture(8, 8);
        // The refusal is reported on every call; only the logging is limited to once.
        EXPECT_EQ(convertToSrgb(picture, garbage), ProfileUse::Refused);
    }
    EXPECT_EQ(messages.count(), 1);
}

} // namespace
