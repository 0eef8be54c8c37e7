// Conversion from a file without a preview: the decode plan as a table, the
// reduced-scale render against the full decode's render for every
// orientation (same size, the watermark in the same place, close pixels),
// and the files that take the usual reading instead.
#include "app/shell/PictureStuff.h"
#include "platform/picture/decode_stop.h"
#include "platform/picture/jpeg_rows.h"
#include "platform/picture/limits.h"
#include "platform/picture/orientation.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/readers.h"
#include "tests/platform/picture/picture_fixtures.h"
#include "tests/support/fixtures.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <turbojpeg.h>

namespace {

using namespace PictureStuff;
using imvaro::FolderItem;
using imvaro::picture::JpegScale;

using picturefixtures::photoLike;
using picturefixtures::psnr;

TEST(PictureConversion, PlanPicksTheCheapestScaleThatLeavesRoomForTheFilter) {
    struct Case {
        QSize stored;
        int orientation;
        std::int64_t mode, scale;
        JpegScale want;
        QSize target;
    };
    const Case cases[] = {
        {{6000, 4000}, 1, 1, 1600, {1, 2}, {1600, 1066}},
        {{6000, 4000}, 1, 1, 640, {1, 4}, {640, 426}},
        {{6000, 4000}, 1, 1, 3200, {1, 1}, {3200, 2133}},
        {{1000, 800}, 1, 0, 50, {1, 1}, {500, 400}},
        // Turned: the target is for the upright picture, 1600 high.
        {{6000, 4000}, 6, 1, 1600, {1, 2}, {1066, 1600}},
        {{4000, 6000}, 8, 1, 1600, {1, 2}, {1600, 1066}},
        // 45 MP takes 1/2 for 1600, not the smaller 3/8, which decodes more
        // slowly; so does anything with room for 3/8.
        {{8256, 5504}, 1, 1, 1600, {1, 2}, {1600, 1066}},
        {{8256, 5504}, 6, 1, 1600, {1, 2}, {1066, 1600}},
        {{6400, 4000}, 1, 1, 1600, {1, 2}, {1600, 1000}},
        // 12 and 18 MP photos decode whole for 1600: half would leave the
        // filter too little room.
        {{4000, 3000}, 1, 1, 1600, {1, 1}, {1600, 1200}},
        {{5640, 3172}, 1, 1, 1600, {1, 1}, {1600, 899}},
        // 1/8 and 1/4 need twice the output: a 1 x 1 output of 9 rows takes 1/4.
        {{17, 9}, 1, 1, 1600, {1, 1}, {17, 9}},
        {{17, 9}, 1, 0, 10, {1, 4}, {1, 1}},
        // Any other mode is 1 × 1; no output size at all is nothing to plan for.
        {{6000, 4000}, 1, 7, 1600, {1, 8}, {1, 1}},
        {{6000, 4000}, 1, 0, 1000000, {1, 1}, {}},
    };
    for (const Case& c : cases) {
        const DecodePlan plan = planDecode(c.stored, c.orientation, c.mode, c.scale);
        EXPECT_EQ(plan.scale, c.want)
            << c.stored.width() << "x" << c.stored.height() << " to " << c.scale << " got "
            << plan.scale.num << "/" << plan.scale.denom;
        EXPECT_EQ(plan.target, c.target) << c.scale;
    }
}

class PictureConversionFiles : public ::testing::Test {
protected:
    FolderItem write(const QString& name, const QByteArray& bytes) {
        return FolderItem(dir.write(name, bytes));
    }
    static QImage fullRender(const FolderItem& file, std::int64_t mode, std::int64_t scale,
                             const WatermarkSettings& watermark) {
        const QImage picture = GetAsCorrectedPicture(file);
        return renderScaledImage(picture, scaledSize(picture.size(), mode, scale), watermark);
    }
    testsupport::TempDir dir;
};

TEST_F(PictureConversionFiles, ReducedScaleMatchesTheFullDecodeForEveryOrientation) {
    const QImage stored = photoLike(1200, 800);
    WatermarkSettings watermark;
    watermark.watermark = true;
    watermark.watermarkimage = QImage(40, 20, QImage::Format_RGB32);
    watermark.watermarkimage.fill(qRgb(255, 0, 255));
    watermark.watermarkhalign = 2;
    watermark.watermarkvalign = 2;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const FolderItem file = write(QString("o%1.jpg").arg(orientation),
                                      picturefixtures::jpegWithOrientation(stored, orientation));
        // 1/2 and 1/4 of the stored size.
        for (const std::int64_t side : {330, 150}) {
            SCOPED_TRACE(testing::Message() << "orientation " << orientation << " to " << side);
            const FileRender reduced = renderFromFile(file, 1, side, watermark);
            const QImage full = fullRender(file, 1, side, watermark);
            ASSERT_TRUE(reduced.read);
            ASSERT_FALSE(full.isNull());
            ASSERT_EQ(reduced.rendered.size(), full.size());
            EXPECT_EQ(reduced.rendered.format(), QImage::Format_RGB32);
            // Another decode, so not the same pixels; but close ones.
            const double db = psnr(reduced.rendered, full);
            EXPECT_TRUE(std::isfinite(db));
            EXPECT_GE(db, 40.0);
            // The watermark sits in the same output pixels: 5 from the corner.
            const QPoint corner(full.width() - 6, full.height() - 6);
            EXPECT_EQ(reduced.rendered.pixel(corner), qRgb(255, 0, 255));
        }
    }
}

TEST_F(PictureConversionFiles, OtherFilesTakeTheUsualReading) {
    const QImage stored = photoLike(300, 200);
    // Not JPEG: exactly the full decode's render.
    QByteArray pngBytes;
    {
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(stored.save(&buffer, "PNG"));
    }
    const FolderItem pngFile = write("q.png", pngBytes);
    const FileRender fromPng = renderFromFile(pngFile, 0, 50, {});
    ASSERT_TRUE(fromPng.read);
    EXPECT_TRUE(picturefixtures::samePixels(fromPng.rendered, fullRender(pngFile, 0, 50, {})));

    // A JPEG too small to reduce is decoded whole, turned after scaling.
    const FolderItem small = write("s.jpg", picturefixtures::jpegWithOrientation(stored, 6));
    const FileRender whole = renderFromFile(small, 1, 150, {});
    ASSERT_TRUE(whole.read);
    EXPECT_EQ(whole.rendered.size(), QSize(100, 150));
    EXPECT_GE(psnr(whole.rendered, fullRender(small, 1, 150, {})), 40.0);

    // No picture at all, and a size beyond the caps.
    const FileRender garbage = renderFromFile(write("g.jpg", QByteArray(5000, 'x')), 1, 100, {});
    EXPECT_FALSE(garbage.read);
    EXPECT_TRUE(garbage.rendered.isNull());
    const FileRender huge = renderFromFile(small, 0, 1000000, {});
    EXPECT_TRUE(huge.read);
    EXPECT_TRUE(huge.rendered.isNull());

    // The export writes the reduced render and refuses what it cannot read.
    ExportPlan plan;
    plan.mode = 1;
    plan.scale = 100;
    const FolderItem out(dir.file("out.jpg"));
    EXPECT_TRUE(ExportFromFile(small, out, plan, std::nullopt));
    EXPECT_EQ(QImage(out.path()).size(), QSize(66, 100));
    EXPECT_FALSE(ExportFromFile(FolderItem(dir.file("none.jpg")), out, plan, std::nullopt));
    EXPECT_EQ(QImage(out.path()).size(), QSize(66, 100));
}

// A JPEG beyond the scan limit, which Qt's reader would take, is read by no
// way into the pipeline: the conversion (batch, Export All), the editor's
// full read and its thumbnail. One scan fewer converts.
TEST_F(PictureConversionFiles, AJpegBeyondTheScanLimitIsNotReadAgainByAnotherReader) {
    const QImage stored = photoLike(320, 240);
    const FolderItem many = write(
        "many.jpg", picturefixtures::jpegWithScans(stored, imvaro::picture::kMaxJpegScans + 1));
    const FolderItem fewer =
        write("fewer.jpg", picturefixtures::jpegWithScans(stored, imvaro::picture::kMaxJpegScans));
    ExportPlan plan;
    plan.mode = 1;
    plan.scale = 100;
    const FolderItem out(dir.file("out.jpg"));

    const FileRender refused = renderFromFile(many, 1, 100, {});
    EXPECT_FALSE(refused.read);
    EXPECT_TRUE(refused.rendered.isNull());
    EXPECT_FALSE(ExportFromFile(many, out, plan, std::nullopt));
    EXPECT_FALSE(out.exists());
    EXPECT_TRUE(GetAsCorrectedPicture(many).isNull());
    EXPECT_TRUE(AsCGImageThumb(many).isNull());

    EXPECT_TRUE(renderFromFile(fewer, 1, 100, {}).read);
    EXPECT_TRUE(ExportFromFile(fewer, out, plan, std::nullopt));
    EXPECT_EQ(GetAsCorrectedPicture(fewer).size(), stored.size());
}

// A large frame of too many scans is refused by the conversion before any
// scan is decoded (each scan of a streamed progressive file is a pass over
// the whole picture), and its file is read once; the scans of a file within
// the limit are decoded.
TEST_F(PictureConversionFiles, ALargeJpegBeyondTheScanLimitIsRefusedBeforeAnyScanIsDecoded) {
    namespace pic = imvaro::picture;
    const QByteArray manyBytes = picturefixtures::flatJpegWithScans(4096, pic::kMaxJpegScans + 1);
    ASSERT_FALSE(manyBytes.isEmpty());
    const FolderItem many = write("many.jpg", manyBytes);
    ExportPlan plan;
    plan.mode = 1;
    plan.scale = 1600;
    const FolderItem out(dir.file("out.jpg"));

    const std::int64_t scansBefore = pic::jpegScansBegun();
    const std::int64_t bytesBefore = pic::pictureFileBytesRead();
    const FileRender refused = renderFromFile(many, 1, 1600, {});
    EXPECT_FALSE(refused.read);
    EXPECT_FALSE(refused.stopped);
    EXPECT_EQ(pic::jpegScansBegun(), scansBefore);
    EXPECT_LT(pic::pictureFileBytesRead() - bytesBefore, 2 * manyBytes.size());
    EXPECT_FALSE(ExportFromFile(many, out, plan, std::nullopt));
    EXPECT_FALSE(out.exists());
    EXPECT_EQ(pic::jpegScansBegun(), scansBefore);

    const QImage small = photoLike(320, 240);
    const FolderItem fewer = write("fewer.jpg", picturefixtures::jpegWithScans(small, 40));
    EXPECT_TRUE(renderFromFile(fewer, 1, 100, {}).read);
    EXPECT_EQ(pic::jpegScansBegun(), scansBefore + 40);
}

// A conversion streams a JPEG from its file; held in a read of the file (as
// the conversion read it before it streamed), the same file renders and
// writes the same, with the same notes, whichever way the conversion goes:
// streamed, turned and with a profile, cut short, with a grey profile that
// takes the whole decode, or failing part way (damaged, read no other way).
TEST_F(PictureConversionFiles, TheStreamedConversionIsTheHeldOne) {
    namespace pic = imvaro::picture;
    const QImage stored = photoLike(1200, 800);
    const QByteArray baseline = picturefixtures::jpegOf(stored, 95);
    const QByteArray progressive = picturefixtures::jpegOf(stored, 95, TJFLAG_PROGRESSIVE);
    const auto turned = [](const QByteArray& jpeg, const QByteArray& profile) {
        return picturefixtures::withIccProfile(
            picturefixtures::withApp1(jpeg, picturefixtures::exifPayload(6)), profile);
    };
    // A later scan header whose length does not fit its components: an
    // error once the decode has started.
    QByteArray failing = progressive;
    const qsizetype secondScan = failing.indexOf("\xFF\xDA", failing.indexOf("\xFF\xDA") + 2);
    ASSERT_GT(secondScan, 0);
    failing[secondScan + 2] = 0;
    failing[secondScan + 3] = 3;
    const struct {
        const char* name;
        QByteArray bytes;
        bool fallsBack;
    } cases[] = {
        {"baseline", turned(baseline, picturefixtures::adobeRgbProfile()), false},
        {"progressive", turned(progressive, picturefixtures::adobeRgbProfile()), false},
        {"plain", baseline, false},
        {"cut", baseline.left(baseline.size() / 2), false},
        {"grey", turned(baseline, picturefixtures::linearGreyProfile()), false},
        {"failing", failing, true},
    };
    WatermarkSettings watermark;
    watermark.watermark = true;
    watermark.watermarkimage = QImage(40, 20, QImage::Format_RGB32);
    watermark.watermarkimage.fill(qRgb(255, 0, 255));
    ExportPlan plan;
    plan.mode = 1;
    plan.scale = 330;
    plan.watermark = watermark;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FolderItem file = write(QString(c.name) + ".jpg", c.bytes);
        {
            pic::PictureFileStream stream(file);
            EXPECT_TRUE(stream.streams());
            // The streamed decode itself declines or fails where the
            // conversion falls back.
            EXPECT_EQ(pic::readJpegResampled(stream, {1, 2}, QSize(300, 200)).isNull(),
                      c.fallsBack);
        }
        const FolderItem streamedOut(dir.file(QString(c.name) + "-s.jpg"));
        const FolderItem heldOut(dir.file(QString(c.name) + "-h.jpg"));
        const auto convert = [&](const FolderItem& out) {
            const FileRender render = renderFromFile(file, 1, 330, watermark);
            EXPECT_EQ(ExportFromFile(file, out, plan, std::nullopt), render.read);
            return render;
        };
        const std::int64_t before = pic::pictureFileBytesRead();
        const FileRender streamed = convert(streamedOut);
        // Streamed, each of the two calls reads the file twice, its scans
        // counted and then decoded; falling back, once more whole for the
        // usual reading.
        EXPECT_LE(pic::pictureFileBytesRead() - before,
                  (c.fallsBack ? 6 : 4) * (c.bytes.size() + 3 * pic::kHeaderBytes));
        FileRender held;
        {
            const pic::OnePictureRead once(file);
            ASSERT_FALSE(pic::readPictureFile(file).isNull());
            EXPECT_FALSE(pic::PictureFileStream(file).streams());
            held = convert(heldOut);
        }
        EXPECT_EQ(streamed.read, held.read);
        EXPECT_EQ(streamed.rendered, held.rendered);
        EXPECT_EQ(testsupport::readAll(streamedOut.path()), testsupport::readAll(heldOut.path()));
    }
}

// The usual reading after a conversion's own attempt reads the file once.
TEST_F(PictureConversionFiles, TheFallBackReadsTheFileOnce) {
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(photoLike(300, 200).save(&buffer, "PNG"));
    }
    const FolderItem file = write("once.png", png);
    const std::int64_t before = imvaro::picture::pictureFileBytesRead();
    EXPECT_TRUE(renderFromFile(file, 0, 50, {}).read);
    EXPECT_LE(imvaro::picture::pictureFileBytesRead() - before,
              png.size() + 2 * imvaro::picture::kHeaderBytes);
}

// The decoders of the reading order, each counting its calls on the way to
// the real one.
struct CountedDecoders {
    int cg = 0, ns = 0, gm = 0, rotate = 0;
    Decoders decoders() {
        return {[this](const FolderItem& f) { return ++cg, AsCGImage(f); },
                [this](const FolderItem& f) { return ++ns, AsNSImage(f); },
                [this](const FolderItem& f) { return ++gm, asGMImage(f); },
                [this](const FolderItem& f, const QImage& p) {
                    return ++rotate, CheckAndRotate(f, p);
                }};
    }
};

// A profile that is not RGB (grey, or one that does not parse) takes the
// whole decode at the scale, and that decode stops when asked, as the
// streamed one does: stopped, not read, a scan or two decoded of 200, and
// nothing written; unasked, the same file converts. So does a CMYK file,
// with its CMYK profile or none, stored as CMYK or as YCCK.
TEST_F(PictureConversionFiles, AFileWhoseProfileIsNotRgbStopsWhenAsked) {
    namespace pic = imvaro::picture;
    using picturefixtures::withIccProfile;
    const QImage photo = photoLike(600, 450);
    const QByteArray progressive = picturefixtures::jpegWithScans(photo, 200);
    const QByteArray cmyk = picturefixtures::cmykJpeg(photo, JCS_CMYK, 200);
    const QByteArray ycck = picturefixtures::cmykJpeg(photo, JCS_YCCK, 200);
    ASSERT_FALSE(progressive.isEmpty());
    ASSERT_FALSE(cmyk.isEmpty());
    ASSERT_FALSE(ycck.isEmpty());
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"grey profile", withIccProfile(progressive, picturefixtures::linearGreyProfile())},
        {"unparseable profile", withIccProfile(progressive, QByteArray(68, 'x'))},
        {"CMYK with a CMYK profile", withIccProfile(cmyk, picturefixtures::swappedCmykProfile())},
        {"CMYK", cmyk},
        {"YCCK with a CMYK profile", withIccProfile(ycck, picturefixtures::swappedCmykProfile())},
    };
    ExportPlan plan;
    plan.mode = 1;
    plan.scale = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FolderItem file = write(QString(c.what) + ".jpg", c.bytes);
        const FolderItem out(dir.file(QString(c.what) + " out.jpg"));
        {
            int asked = 0;
            const pic::DecodeStop stop([&asked] { return ++asked >= 2; });
            const std::int64_t scans = pic::jpegScansBegun();
            const FileRender render = renderFromFile(file, 1, 300, {});
            EXPECT_TRUE(render.stopped);
            EXPECT_FALSE(render.read);
            EXPECT_LE(pic::jpegScansBegun() - scans, 2);
        }
        {
            const pic::DecodeStop stop([] { return true; });
            EXPECT_FALSE(ExportFromFile(file, out, plan, std::nullopt));
            EXPECT_TRUE(pic::DecodeStop::cutShort());
            EXPECT_FALSE(out.exists());
        }
        const FileRender render = renderFromFile(file, 1, 300, {});
        EXPECT_TRUE(render.read);
        EXPECT_EQ(render.rendered.size(), QSize(300, 225));
    }
}

// A CMYK file (stored as CMYK or YCCK, turned or not, with its CMYK profile
// or none) converts through the row decoder at the DCT scale the output
// needs, here 1/8, in the colours its whole picture had before: Qt's
// reader's, or those through the profile (which trades cyan ink for
// magenta: Qt's with red and green exchanged).
TEST_F(PictureConversionFiles, CmykFilesConvertAtTheOutputsScaleInTheirColours) {
    namespace pic = imvaro::picture;
    const QImage photo = photoLike(1024, 768);
    const struct {
        const char* what;
        J_COLOR_SPACE stored;
        int orientation;
        bool profiled;
    } cases[] = {
        {"CMYK", JCS_CMYK, 1, false},
        {"YCCK turned", JCS_YCCK, 6, false},
        {"CMYK with a CMYK profile", JCS_CMYK, 1, true},
        {"YCCK turned, with a CMYK profile", JCS_YCCK, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray plain =
            picturefixtures::withApp1(picturefixtures::cmykJpeg(photo, c.stored),
                                      picturefixtures::exifPayload(c.orientation));
        const QByteArray bytes =
            c.profiled
                ? picturefixtures::withIccProfile(plain, picturefixtures::swappedCmykProfile())
                : plain;
        const FolderItem file = write(QString(c.what) + ".jpg", bytes);
        const DecodePlan plan = planDecode(photo.size(), c.orientation, 1, 60);
        ASSERT_EQ(plan.scale, (JpegScale{1, 8}));
        const std::int64_t given = pic::jpegPixelsGiven();
        const FileRender render = renderFromFile(file, 1, 60, {});
        ASSERT_TRUE(render.read);
        EXPECT_EQ(pic::jpegPixelsGiven() - given, 128 * 96);
        ASSERT_EQ(render.rendered.size(), plan.target);

        QImage before = pic::applyOrientation(pic::readWithQt(plain).picture, c.orientation);
        if (c.profiled)
            for (int y = 0; y < before.height(); ++y)
                for (int x = 0; x < before.width(); ++x) {
                    const QRgb p = before.pixel(x, y);
                    before.setPixel(x, y, qRgb(qGreen(p), qRed(p), qBlue(p)));
                }
        EXPECT_GE(psnr(render.rendered, renderScaledImage(before, plan.target, {})), 40.0);
        // The whole picture, as the editor reads it, in the same colours.
        const QImage whole = GetAsCorrectedPicture(file);
        ASSERT_EQ(whole.size(), before.size());
        if (c.profiled)
            EXPECT_GE(psnr(whole, before), 38.0);
        else
            EXPECT_LE(picturefixtures::largestDifference(whole, before), 1);
    }
}

// A progressive file within the scan limit whose 50th scan of 60 is invalid
// is damaged once the first JPEG decoder has met that scan: the conversion
// (streamed) and the reading order (from the bytes) each decode it once,
// and no other decoder is handed it. Intact, the same scans convert.
TEST_F(PictureConversionFiles, AJpegThatFailsLateIsDecodedOnceAndIsDamaged) {
    namespace pic = imvaro::picture;
    const QImage photo = photoLike(320, 240);
    const QByteArray intact = picturefixtures::jpegWithScans(photo, 60);
    const QByteArray late = picturefixtures::withScanAl(intact, 50, 14);
    ASSERT_NE(late, intact);
    const FolderItem file = write("late.jpg", late);
    CountedDecoders counted;
    const ScopedDecoders decoders(counted.decoders());
    const auto decodedOnce = [](std::int64_t scans) { return scans >= 49 && scans <= 50; };

    {
        const std::int64_t scans = pic::jpegScansBegun();
        const FileRender render = renderFromFile(file, 1, 100, {});
        EXPECT_FALSE(render.read);
        EXPECT_FALSE(render.stopped);
        EXPECT_PRED1(decodedOnce, pic::jpegScansBegun() - scans);
        EXPECT_EQ(counted.cg + counted.ns + counted.gm + counted.rotate, 0);
    }
    {
        // The main window's drop and the shown entry's export read it so.
        const std::int64_t scans = pic::jpegScansBegun();
        EXPECT_TRUE(GetAsCorrectedPicture(file).isNull());
        EXPECT_PRED1(decodedOnce, pic::jpegScansBegun() - scans);
        EXPECT_EQ(counted.cg, 1);
        EXPECT_EQ(counted.ns + counted.gm + counted.rotate, 0);
    }
    const FileRender whole = renderFromFile(write("intact.jpg", intact), 1, 100, {});
    EXPECT_TRUE(whole.read);
    EXPECT_EQ(whole.rendered.size(), QSize(100, 75));
}

// Cancel asked while a reader that cannot hear it decodes (Qt's PNG reader,
// here on a PNG cut before its last rows, named so that every decoder of the
// reading order would take it): once that reader has failed, no other one
// starts, and the file is stopped, not unreadable. Unasked, every decoder
// is tried in turn.
TEST_F(PictureConversionFiles, NoReaderStartsOnceTheStopIsAsked) {
    namespace pic = imvaro::picture;
    const QByteArray png = picturefixtures::qtEncoded(photoLike(160, 120), "png");
    const FolderItem file = write("cut.tif", png.left(png.size() * 2 / 3));
    bool asked = false;
    CountedDecoders counted;
    Decoders decoders = counted.decoders();
    // Cancel comes while the first decoder works and never asks.
    decoders.AsCGImage = [&](const FolderItem& f) {
        ++counted.cg;
        QImage picture = AsCGImage(f);
        asked = true;
        return picture;
    };
    const ScopedDecoders replaced(decoders);
    {
        const pic::DecodeStop stop([&asked] { return asked; });
        const FileRender render = renderFromFile(file, 1, 100, {});
        EXPECT_TRUE(render.stopped);
        EXPECT_FALSE(render.read);
        EXPECT_EQ(counted.cg, 1);
        EXPECT_EQ(counted.ns + counted.gm + counted.rotate, 0);
    }
    {
        asked = false;
        counted = {};
        const pic::DecodeStop stop([&asked] { return asked; });
        EXPECT_TRUE(GetAsCorrectedPicture(file).isNull());
        EXPECT_TRUE(pic::DecodeStop::cutShort());
        EXPECT_EQ(counted.ns + counted.gm + counted.rotate, 0);
    }
    asked = false;
    counted = {};
    const FileRender unasked = renderFromFile(file, 1, 100, {});
    EXPECT_FALSE(unasked.stopped);
    EXPECT_EQ(counted.cg + counted.ns + counted.gm, 3);
}

// The JPEG inside an MNG (a JNG's JDAT chunks, joined) is walked like a JPEG
// file before any decode, on every way in. Sequential and progressive data
// within the work bound convert; beyond the scan limit it is refused as
// damaged.
TEST_F(PictureConversionFiles, AJngInsideAnMngIsHeldToTheScanLimit) {
    namespace pic = imvaro::picture;
    const QSize side(128, 128);
    const QImage photo = photoLike(side.width(), side.height());
    const struct {
        const char* name;
        QByteArray mng;
        bool read;
    } cases[] = {
        {"sequential", picturefixtures::mngWithJng(picturefixtures::jpegOf(photo), side, false),
         true},
        {"a scan per component",
         picturefixtures::mngWithJng(picturefixtures::jpegWithComponentScans(photo), side, false),
         true},
        {"progressive of 40 scans",
         picturefixtures::mngWithJng(picturefixtures::flatJpegWithScans(128, 40), side, true),
         true},
        {"progressive of 600 scans",
         picturefixtures::mngWithJng(picturefixtures::flatJpegWithScans(128, 600), side, true),
         false},
    };
    const ExportPlan plan;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool read = c.read;
        const FolderItem file = write(QString(c.name) + ".mng", c.mng);
        {
            const FileRender render = renderFromFile(file, 0, 100, {});
            EXPECT_EQ(render.read, read);
            EXPECT_FALSE(render.stopped);
            if (read) {
                EXPECT_EQ(render.rendered.size(), side);
            }
        }
        const FolderItem out(dir.file(QString(c.name) + ".jpg"));
        EXPECT_EQ(ExportFromFile(file, out, plan, std::nullopt), read);
        EXPECT_EQ(out.exists(), read);
        EXPECT_EQ(GetAsCorrectedPicture(file).isNull(), !read);
        EXPECT_EQ(pic::readPictureBytes(testsupport::readAll(file.path())).isNull(), !read);
        if (read) {
            const pic::DecodeStop stop([] { return true; });
            const FileRender stopped = renderFromFile(file, 0, 100, {});
            EXPECT_TRUE(stopped.stopped);
            EXPECT_FALSE(stopped.read);
        }
    }
}

} // namespace
