// Colour profiles through the pipeline: a wide-gamut file reads as its sRGB
// colours by every reader and exports them without a profile; an sRGB-tagged
// file reads exactly like an untagged one; a broken profile still opens; a
// CMYK JPEG goes through its CMYK profile; grey stays grey.
#include "app/shell/PictureStuff.h"
#include "platform/picture/colour_profile.h"
#include "platform/picture/jpeg_codec.h"
#include "tests/platform/picture/picture_fixtures.h"
#include "tests/support/fixtures.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace PictureStuff;
using namespace picturefixtures;
using imvaro::FolderItem;

// Writes small pictures into a temporary folder and reads them back through the PictureStuff
// readers, comparing colours or pixels. The reference patches are sRGB: inProfile gives the
// numbers each one has in another profile, those are encoded with that profile attached, and a
// reader that applies it must return the patches. Where lossy encoding or conversion is involved,
// a small colour difference is allowed. Where a profile must change nothing, the pixels have to
// equal those of the plain file.
class PictureColour : public ::testing::Test {
protected:
    FolderItem write(const QString& name, const QByteArray& bytes) {
        return FolderItem(dir.write(name, bytes));
    }

    // Every band of the picture within the colour difference of its patch.
    static void expectPatches(const QImage& picture, const std::vector<QRgb>& patches,
                              double tolerance) {
        // A failed ASSERT leaves only this helper, so a loop over several readers still goes on to
        // the next one. The check keeps bandColour from sampling a null picture.
        ASSERT_FALSE(picture.isNull());
        for (std::size_t i = 0; i < patches.size(); ++i)
            EXPECT_LT(deltaE(bandColour(picture, int(i), int(patches.size())), patches[i]),
                      tolerance)
                << "band " << i;
    }

    testsupport::TempDir dir;
};

// A CMYK JPEG of one flat colour, given as stored samples (inverted, as
// Adobe's writers store them).
QByteArray cmykJpeg(uchar c, uchar m, uchar y, uchar k, int width = 48, int height = 32) {
    // Four bytes a pixel with no padding between rows, which is why the pitch passed below is
    // width * 4: 192 bytes for the default 48 pixels.
    QByteArray samples;
    for (int i = 0; i < width * height; ++i)
        samples.append(char(c)).append(char(m)).append(char(y)).append(char(k));
    tjhandle handle = tjInitCompress();
    // Starting from a null buffer and size 0 lets TurboJPEG allocate the output, which then has to
    // be released with tjFree.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const int status =
        tjCompress2(handle, reinterpret_cast<const unsigned char*>(samples.constData()), width,
                    width * 4, height, TJPF_CMYK, &buffer, &size, TJSAMP_444, 95, 0);
    // The bytes are copied into the array before the buffer is freed. A failed compression gives
    // an empty array.
    QByteArray out = status == 0
                         ? QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size))
                         : QByteArray();
    tjFree(buffer);
    tjDestroy(handle);
    return out;
}

TEST_F(PictureColour, AdobeRgbPatchesReadAsSrgbByEveryReaderAndInTheExport) {
    const QByteArray adobe = adobeRgbProfile();
    const std::vector<QRgb> patches = saturatedPatches();
    // The numbers that go into the files. They mean the patches' colours only when read together
    // with the profile.
    std::vector<QRgb> stored;
    for (QRgb p : patches)
        stored.push_back(inProfile(p, adobe));
    const QImage picture = bands(stored);
    const FolderItem jpeg = write("adobe.jpg", withIccProfile(jpegOf(picture, 95), adobe));
    const FolderItem png = write("adobe.png", qtEncodedWithProfile(picture, "png", adobe));
    const FolderItem tiff = write("adobe.tif", qtEncodedWithProfile(picture, "tiff", adobe));
    // The same numbers once more, written by GraphicsMagick instead of Qt, so reading does not
    // depend on how one library stores the profile.
    const FolderItem gmTiff = write("gm.tif", magickEncodedWithProfile(picture, "TIFF", adobe));
    // Untagged, the same numbers are visibly other colours.
    EXPECT_GT(deltaE(bandColour(GetAsCorrectedPicture(write("raw.png", qtEncoded(picture, "png"))),
                                0, int(patches.size())),
                     patches[0]),
              5);

    // Each read is kept as a function so that it runs inside the loop, under its own label.
    const struct {
        const char* label;
        std::function<QImage()> read;
    } readers[] = {
        {"jpeg, full read", [&] { return GetAsCorrectedPicture(jpeg); }},
        {"jpeg, thumbnail", [&] { return AsCGImageThumb(jpeg); }},
        {"jpeg, second decoder", [&] { return AsNSImage(jpeg); }},
        {"jpeg, third decoder", [&] { return asGMImage(jpeg); }},
        {"png, full read", [&] { return GetAsCorrectedPicture(png); }},
        {"png, thumbnail", [&] { return AsCGImageThumb(png); }},
        {"tiff, full read", [&] { return GetAsCorrectedPicture(tiff); }},
        {"tiff, third decoder", [&] { return asGMImage(tiff); }},
        {"GraphicsMagick's tiff, third decoder", [&] { return asGMImage(gmTiff); }},
        {"GraphicsMagick's tiff, corrected", [&] { return CheckAndRotate(gmTiff, QImage()); }},
    };
    for (const auto& r : readers) {
        // expectPatches reports just the band number; the trace adds which reader gave the wrong
        // colour.
        SCOPED_TRACE(r.label);
        expectPatches(r.read(), patches, 3);
    }

    const FolderItem out(dir.file("out.jpg"));
    ExportPlan plan; // full size, no watermark
    plan.quality = 95;
    ASSERT_TRUE(ExportImage(GetAsCorrectedPicture(jpeg), out, plan, std::nullopt));
    const QByteArray written = testsupport::readAll(out.path());
    // With no profile in the file its numbers are taken as sRGB, so they must already have been
    // converted. The next check decodes them and compares them with the patches directly.
    EXPECT_TRUE(imvaro::picture::jpegIccProfile(written).isEmpty());
    expectPatches(imvaro::picture::decodeJpeg(written), patches, 3);
}

TEST_F(PictureColour, DisplayP3FromAPhoneReadsAsSrgb) {
    const QByteArray p3 = displayP3Profile();
    const std::vector<QRgb> patches = saturatedPatches();
    std::vector<QRgb> stored;
    for (QRgb p : patches)
        stored.push_back(inProfile(p, p3));
    // The file carries both an orientation and a profile, so the read has to turn the picture and
    // convert its colours; doing one must not lose the other.
    const FolderItem jpeg =
        write("IMG_0001.JPG", withIccProfile(jpegWithOrientation(bands(stored), 3), p3));
    const QImage upright = GetAsCorrectedPicture(jpeg);
    // Turned half way: the bands are in the opposite order.
    std::vector<QRgb> reversed(patches.rbegin(), patches.rend());
    expectPatches(upright, reversed, 3);
}

TEST_F(PictureColour, SrgbTaggedReadsExactlyLikeUntagged) {
    const QImage picture = quadrantPicture(96, 64);
    const QByteArray srgb = srgbProfile();
    const QByteArray jpeg = jpegOf(picture);
    const QByteArray png = qtEncoded(picture, "png");
    const std::pair<QByteArray, QByteArray> pairs[] = {
        {jpeg, withIccProfile(jpeg, srgb)},
        {png, qtEncodedWithProfile(picture, "png", srgb)},
    };
    // Both files of a pair hold the same picture data, the JPEG being encoded only once, so exact
    // equality is a fair demand. Even a rounding step from a needless sRGB to sRGB conversion
    // would show.
    for (const auto& [untagged, tagged] : pairs) {
        // The names have no extension and serve for the JPEG and the PNG pair alike, so the format
        // has to be found from the content.
        const FolderItem a = write("untagged", untagged);
        const FolderItem b = write("tagged", tagged);
        EXPECT_TRUE(samePixels(GetAsCorrectedPicture(a), GetAsCorrectedPicture(b)));
        EXPECT_TRUE(samePixels(AsCGImageThumb(a), AsCGImageThumb(b)));
    }
}

TEST_F(PictureColour, ABrokenProfileStillOpensWithItsNumbers) {
    const QByteArray jpeg = jpegOf(quadrantPicture(96, 64));
    const QImage plain = GetAsCorrectedPicture(write("plain.jpg", jpeg));
    QByteArray cut = adobeRgbProfile();
    cut.truncate(cut.size() / 2);
    // Three kinds of damage: 900 bytes that are no profile at all, a real profile cut to half its
    // length, and one of which only chunks 1 and 2 of 9 are present.
    const QByteArray broken[] = {
        withIccProfile(jpeg, QByteArray(900, 'g')), withIccProfile(jpeg, cut),
        withIccProfile(jpeg, adobeRgbProfile(), 100, {1, 2}, 9), // chunks missing
    };
    for (const QByteArray& bytes : broken) {
        const FolderItem file = write("broken.jpg", bytes);
        // Equality with the plain file means that the damaged profile is left out altogether, not
        // applied in part.
        EXPECT_TRUE(samePixels(GetAsCorrectedPicture(file), plain));
        EXPECT_FALSE(AsCGImageThumb(file).isNull());
    }
}

TEST_F(PictureColour, CmykJpegsGoThroughTheirCmykProfile) {
    // Cyan ink only, stored inverted.
    const QByteArray cyan = cmykJpeg(0, 255, 255, 255);
    const FolderItem plain = write("plain-cmyk.jpg", cyan);
    // Both files share the same ink samples. As this profile gives cyan ink another colour, the
    // result shows whether the profile was used; one that kept cyan as cyan could not tell the two
    // ways apart.
    const FolderItem profiled =
        write("profiled-cmyk.jpg", withIccProfile(cyan, swappedCmykProfile()));
    // Without a profile, Qt's conversion as before: cyan.
    EXPECT_LT(colorDistance(GetAsCorrectedPicture(plain).pixel(24, 16), qRgb(0, 255, 255)), 40);
    // Through the profile, which turns cyan ink magenta.
    const QImage full = GetAsCorrectedPicture(profiled);
    // Confirms the size first, so that pixel (24, 16), the middle of the picture, is within range.
    ASSERT_EQ(full.size(), QSize(48, 32));
    EXPECT_LT(colorDistance(full.pixel(24, 16), qRgb(255, 0, 255)), 40);
    const QImage thumb = AsCGImageThumb(profiled);
    // The thumbnail is expected at full size, since the picture is already small, and the same
    // middle pixel can be read.
    ASSERT_EQ(thumb.size(), QSize(48, 32));
    EXPECT_LT(colorDistance(thumb.pixel(24, 16), qRgb(255, 0, 255)), 40);
    // An RGB profile on a CMYK file is no CMYK profile: as before.
    EXPECT_TRUE(samePixels(
        GetAsCorrectedPicture(write("rgb-on-cmyk.jpg", withIccProfile(cyan, adobeRgbProfile()))),
        GetAsCorrectedPicture(plain)));
}

TEST_F(PictureColour, GreyPicturesWithAGreyProfileStayGrey) {
    QImage ramp(64, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            ramp.setPixel(x, y, qRgb(x * 4, x * 4, x * 4));
    QByteArray grey;
    {
        tjhandle handle = tjInitCompress();
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        // TJSAMP_GRAY stores a single brightness channel, the kind of file a grey profile belongs
        // to. TJPF_BGRX matches how Format_RGB32 lies in memory on a little-endian machine.
        ASSERT_EQ(tjCompress2(handle, ramp.constBits(), 64, int(ramp.bytesPerLine()), 16, TJPF_BGRX,
                              &buffer, &size, TJSAMP_GRAY, 95, 0),
                  0);
        grey = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size));
        tjFree(buffer);
        tjDestroy(handle);
    }
    const QImage plain = GetAsCorrectedPicture(write("grey.jpg", grey));
    const QImage read =
        GetAsCorrectedPicture(write("linear.jpg", withIccProfile(grey, linearGreyProfile())));
    ASSERT_EQ(read.size(), QSize(64, 16));
    // One row is enough, as the ramp changes only from left to right. The channels must be exactly
    // equal, so even a slight tint fails.
    for (int x = 0; x < 64; ++x) {
        const QRgb p = read.pixel(x, 8);
        ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x;
    }
    // Linear light is lighter in sRGB's numbers.
    EXPECT_GT(qGreen(read.pixel(32, 8)), qGreen(plain.pixel(32, 8)) + 40);
}

} // namespace
