// The conversion with its filter on a thread of its own beside the decode
// against the one on the decoding thread: the same pixels, the same written
// bytes and the same notes for baseline and progressive files, turned and
// tagged with a profile, CMYK ones, cut short, and failing part way (which falls back to
// the usual reading); and conversions side by side, each with its two
// threads. A progressive file is resampled in bands on the pictures' threads
// once its scans are in: a band that fails sends it to the usual reading.
#include "app/shell/PictureStuff.h"
#include "platform/core/bands.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/readers.h"
#include "tests/platform/picture/picture_fixtures.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <turbojpeg.h>
#include <vector>

namespace {

using namespace PictureStuff;
using imvaro::FolderItem;
namespace pic = imvaro::picture;

struct Case {
    const char* name;
    QByteArray bytes;
};

// Files of every kind the conversion streams or falls back from; large
// enough at 1/1 and 1/2 for the filter to get a thread of its own (a quarter
// of a megapixel) and many batches of rows.
std::vector<Case> cases() {
    const QImage stored = picturefixtures::photoLike(1600, 1200);
    const QByteArray baseline = picturefixtures::jpegOf(stored, 92);
    const QByteArray progressive = picturefixtures::jpegOf(stored, 92, TJFLAG_PROGRESSIVE);
    const auto turned = [](const QByteArray& jpeg) {
        return picturefixtures::withIccProfile(
            picturefixtures::withApp1(jpeg, picturefixtures::exifPayload(6)),
            picturefixtures::adobeRgbProfile());
    };
    // A later scan header whose length does not fit its components: an error
    // once rows have been handed to the filter.
    QByteArray failing = progressive;
    const qsizetype secondScan = failing.indexOf("\xFF\xDA", failing.indexOf("\xFF\xDA") + 2);
    EXPECT_GT(secondScan, 0);
    failing[secondScan + 2] = 0;
    failing[secondScan + 3] = 3;
    return {
        {"baseline", baseline},
        {"progressive", progressive},
        {"baseline-o6", turned(baseline)},
        {"cmyk-profiled-progressive",
         picturefixtures::withIccProfile(picturefixtures::cmykJpeg(stored, JCS_CMYK, -1),
                                         picturefixtures::swappedCmykProfile())},
        {"ycck", picturefixtures::cmykJpeg(stored, JCS_YCCK)},
        {"progressive-o6", turned(progressive)},
        {"cut", baseline.left(baseline.size() * 2 / 3)},
        {"failing", failing},
    };
}

TEST(PictureConversionThreads, TheFilterBesideTheDecodeGivesTheSameBytes) {
    const testsupport::TempDir dir;
    for (const Case& c : cases()) {
        const FolderItem file(dir.write(QString(c.name) + ".jpg", c.bytes));
        // Whole (1/1) and 1/2 decodes.
        for (const std::int64_t side : {900, 440}) {
            SCOPED_TRACE(testing::Message() << c.name << " to " << side);
            FileRender render[2];
            QByteArray written[2];
            const pic::FilterThread threads[2] = {pic::FilterThread::Decoder,
                                                  pic::FilterThread::Own};
            for (int i = 0; i < 2; ++i) {
                render[i] = renderFromFile(file, 1, side, {}, threads[i]);
                ExportPlan plan;
                const FolderItem out(
                    dir.file(QString("%1-%2-%3.jpg").arg(c.name).arg(side).arg(i)));
                if (render[i].read) {
                    EXPECT_TRUE(ExportRendered(render[i].rendered, out, plan, {}));
                }
                written[i] = testsupport::readAll(out.path());
            }
            // The failing file is read by no decoder, the others are.
            EXPECT_EQ(render[0].read, std::string(c.name) != "failing");
            EXPECT_EQ(render[1].read, render[0].read);
            EXPECT_EQ(render[1].rendered, render[0].rendered);
            EXPECT_EQ(written[0].isEmpty(), !render[0].read);
            EXPECT_EQ(written[1], written[0]);
        }
        // The streamed decode itself, where it does not fall back.
        pic::PictureFileStream one(file), other(file);
        const QImage own =
            pic::readJpegResampled(one, {1, 2}, QSize(200, 140), pic::FilterThread::Own);
        const QImage decoder =
            pic::readJpegResampled(other, {1, 2}, QSize(200, 140), pic::FilterThread::Decoder);
        EXPECT_EQ(own, decoder) << c.name;
    }
}

TEST(PictureConversionThreads, AProgressiveFileWhoseBandFailsTakesTheUsualReading) {
    const testsupport::TempDir dir;
    const QByteArray progressive =
        picturefixtures::jpegOf(picturefixtures::photoLike(1600, 1200), 92, TJFLAG_PROGRESSIVE);
    const FolderItem file(dir.write("progressive.jpg", progressive));
    const FileRender expected = renderFromFile(file, 1, 900, {}, pic::FilterThread::Decoder);
    ASSERT_TRUE(expected.read);
    // Band 1 of every run fails, as when its memory cannot be had.
    const imvaro::BandRunner::ScopedFailingBand failing(1);
    pic::PictureFileStream stream(file);
    EXPECT_TRUE(
        pic::readJpegResampled(stream, {1, 1}, QSize(900, 675), pic::FilterThread::Own).isNull());
    const FileRender render = renderFromFile(file, 1, 900, {}, pic::FilterThread::Own);
    EXPECT_TRUE(render.read);
    EXPECT_EQ(render.rendered, expected.rendered);
}

// Several conversions at once, each decoding beside its own filter thread.
TEST(PictureConversionThreads, ConversionsSideBySide) {
    const testsupport::TempDir dir;
    const std::vector<Case> all = cases();
    std::vector<FolderItem> files;
    std::vector<QImage> expected;
    for (const Case& c : all) {
        files.emplace_back(dir.write(QString(c.name) + ".jpg", c.bytes));
        expected.push_back(
            renderFromFile(files.back(), 1, 440, {}, pic::FilterThread::Decoder).rendered);
    }
    std::vector<QImage> got(files.size());
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < files.size(); ++i)
        workers.emplace_back([&, i] {
            got[i] = renderFromFile(files[i], 1, 440, {}, pic::FilterThread::Own).rendered;
        });
    for (std::thread& worker : workers)
        worker.join();
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << all[i].name;
}

} // namespace
