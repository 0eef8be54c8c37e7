// The JPEG export: what lands on disk, what does not, and the date rules.
#include "app/shell/App.h"
#include "app/shell/PictureStuff.h"
#include "platform/files/FileReplacement.h"
#include "platform/picture/jpeg_codec.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using imvaro::FolderItem;
using PictureStuff::ExportImage;

namespace {

// Runs real exports into a temporary directory and judges them by what is on disk afterwards. A
// test names a target inside that directory, takes the default plan or changes a field of it,
// calls ExportImage, then checks the returned bool together with the file's bytes, decoded pixels
// or dates. GoogleTest builds a new fixture object for each test, so files of one test never meet
// those of another. App's settings and the after-publish hook are shared by the whole process.
class ExportImageTest : public ::testing::Test {
protected:
    // Whole size, quality 85, no watermark, dates preserved.
    static PictureStuff::ExportPlan plan(std::int64_t percent = 100, std::int64_t quality = 85) {
        PictureStuff::ExportPlan p;
        p.mode = 0;
        // With mode 0 the scale is a percentage of the picture's sides: 50 turns 200 x 100 into
        // 100 x 50.
        p.scale = percent;
        p.quality = quality;
        p.preserveDate = true;
        return p;
    }

    testsupport::TempDir dir;
    const QImage picture = testsupport::patternImage(200, 100);
};

QImage decoded(const QString& path) {
    return imvaro::picture::decodeJpeg(testsupport::readAll(path));
}

} // namespace

TEST_F(ExportImageTest, WritesTheRenderedJpegAndReplacesAnExistingFile) {
    const FolderItem target(dir.write("out.jpg", "old contents"));
    ASSERT_TRUE(ExportImage(picture, target, plan(50), std::nullopt));
    const QByteArray bytes = testsupport::readAll(target.path());
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));
    // The explicit length 6 keeps the two zero bytes in the search pattern; without it the string
    // would end after "Exif".
    EXPECT_FALSE(bytes.contains(QByteArray("Exif\0\0", 6))); // nothing of any source
    EXPECT_EQ(decoded(target.path()).size(), QSize(100, 50));
    // Hidden files are listed too, so a temporary file left beside the target fails the
    // comparison.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.jpg"});
}

// The quality reaches the encoder: the files shrink as it falls, and values
// outside 0..100 write what the nearest bound writes.
TEST_F(ExportImageTest, TheQualityDecidesTheBytes) {
    // The checks inside are EXPECT because ASSERT returns without a value, which a lambda
    // returning bytes cannot do.
    const auto bytesAt = [&](std::int64_t quality) {
        const FolderItem target(dir.file(QString("q%1.jpg").arg(quality)));
        EXPECT_TRUE(ExportImage(picture, target, plan(100, quality), std::nullopt)) << quality;
        EXPECT_EQ(decoded(target.path()).size(), picture.size()) << quality;
        return testsupport::readAll(target.path());
    };
    const QByteArray q2 = bytesAt(2), q50 = bytesAt(50), q100 = bytesAt(100);
    EXPECT_LT(q2.size(), q50.size());
    EXPECT_LT(q50.size(), q100.size());
    EXPECT_EQ(bytesAt(1000), q100);
    EXPECT_EQ(bytesAt(-5), bytesAt(0));
}

// The plan's watermark is drawn; nothing of App's settings is read.
TEST_F(ExportImageTest, TheWatermarkComesFromThePlan) {
    // With App's own snapshot emptied, a mark in a.jpg can only have come from the plan.
    App::instance().set_watermarkSnapshot({});
    QImage mark(20, 20, QImage::Format_RGB32);
    mark.fill(Qt::red);
    PictureStuff::ExportPlan marked = plan();
    marked.watermark = {true, mark, 0, 0, 0};
    QImage white(200, 100, QImage::Format_RGB32);
    white.fill(Qt::white);
    const FolderItem a(dir.file("a.jpg")), b(dir.file("b.jpg"));
    ASSERT_TRUE(ExportImage(white, a, marked, std::nullopt));
    ASSERT_TRUE(ExportImage(white, b, plan(), std::nullopt));
    // JPEG is lossy, so the colours are checked against bounds. Green is the telling channel: red
    // is high in both the white ground and the mark, while green is 255 in white and 0 in the
    // mark.
    const QRgb inside = decoded(a.path()).pixel(15, 15);
    EXPECT_GT(qRed(inside), 200);
    EXPECT_LT(qGreen(inside), 60);
    EXPECT_GT(qGreen(decoded(b.path()).pixel(15, 15)), 200);
}

// Each failure is reported as false, not as an exception. The oversized case asks for 100,000
// percent of 200 x 100, a width of 200,000 where a JPEG side ends at 65,535.
TEST_F(ExportImageTest, FailuresLeaveTheTargetAlone) {
    const FolderItem existing(dir.write("keep.jpg", "precious"));
    EXPECT_FALSE(ExportImage(QImage(), existing, plan(), std::nullopt));
    // Beyond the side a JPEG holds: nothing is rendered, so nothing is written.
    EXPECT_FALSE(ExportImage(picture, existing, plan(100'000), std::nullopt));
    EXPECT_EQ(testsupport::readAll(existing.path()), "precious");

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
    EXPECT_FALSE(ExportImage(picture, FolderItem(dir.file("folder.jpg")), plan(), std::nullopt));
    EXPECT_TRUE(QFileInfo(dir.file("folder.jpg")).isDir());
    EXPECT_FALSE(ExportImage(picture, FolderItem(dir.file("missing/x.jpg")), plan(), std::nullopt));
    EXPECT_FALSE(ExportImage(picture, FolderItem(), plan(), std::nullopt));
}

TEST_F(ExportImageTest, CreationDateFollowsPreserveDate) {
    const QDateTime source(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

    const FolderItem kept(dir.file("kept.jpg"));
    ASSERT_TRUE(ExportImage(picture, kept, plan(), source));
    EXPECT_EQ(kept.modificationDate().toUTC(), source);

    const FolderItem pasted(dir.file("pasted.jpg")); // no source file: no date to give
    EXPECT_TRUE(ExportImage(picture, pasted, plan(), std::nullopt));
    // A new file carries the current time, so any date after 2011 shows that the 2001 date was not
    // applied.
    EXPECT_GT(pasted.modificationDate(), source.addYears(10));

    PictureStuff::ExportPlan undated = plan();
    undated.preserveDate = false;
    App::instance().preserveDate = true; // not read: the plan decides
    const FolderItem fresh(dir.file("fresh.jpg"));
    ASSERT_TRUE(ExportImage(picture, fresh, undated, source));
    EXPECT_GT(fresh.modificationDate(), source.addYears(10));
}

// The preserved date is the new file's own: the destination swapped for a
// link to the sources' folder right after the publishing leads no date to a
// source of the same name there.
TEST_F(ExportImageTest, ThePreservedDateNeverReachesAFileSwappedIn) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("in"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    const QString source = dir.write("in/x.jpg", "x before the export");
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(source).constData(), &before), 0);
    // Static because the hook is a plain function pointer: its lambda can capture nothing, but it
    // can reach a static.
    static std::function<void()> swap;
    swap = [this] {
        // The rename must come first to free the name "out" for the link. Afterwards out/x.jpg
        // leads to in/x.jpg, and the exported file is out-old/x.jpg.
        ASSERT_TRUE(QDir(dir.path()).rename("out", "out-old"));
        ASSERT_TRUE(QFile::link(dir.file("in"), dir.file("out")));
    };
    imvaro::setAfterPublishHook(+[] {
        if (swap) swap();
    });
    const QDateTime date(QDate(2001, 2, 3), QTime(4, 5, 6, 789), Qt::UTC);
    // The result is kept and checked later, so that the hook and the swap, which holds this
    // fixture's pointer, are cleared before an assertion can leave the test.
    const bool written = ExportImage(picture, FolderItem(dir.file("out/x.jpg")), plan(), date);
    imvaro::setAfterPublishHook(nullptr);
    swap = nullptr;
    EXPECT_TRUE(written);
    struct stat after = {};
    // The times are taken before the source is read back below, since reading can itself move the
    // access time.
    ASSERT_EQ(::stat(QFile::encodeName(source).constData(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec);
    EXPECT_EQ(after.st_atim.tv_nsec, before.st_atim.tv_nsec);
    EXPECT_EQ(testsupport::readAll(source), "x before the export");
    const FolderItem exported(dir.file("out-old/x.jpg"));
    EXPECT_EQ(decoded(exported.path()).size(), picture.size());
    // The date must have reached the renamed file, milliseconds included; merely skipping it after
    // the swap would not pass.
    EXPECT_EQ(exported.modificationDate().toUTC(), date);
}

TEST_F(ExportImageTest, AFailedWriteKeepsTheOldFile) {
    const QByteArray old(100, 'o');
    const FolderItem target(dir.write("big.jpg", old));
    const QImage large = testsupport::patternImage(1200, 900); // far above the limit as JPEG
    {
        testsupport::FileSizeLimit limit(4096);
        // If the limit were not in force the export could succeed, and the test would say nothing
        // about failed writes.
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(ExportImage(large, target, plan(100, 95), std::nullopt));
    }
    // Read after the scope has closed, so the limit covers only the export. The old 100 bytes must
    // be whole, and the listing below shows that no partial file stays behind.
    EXPECT_EQ(testsupport::readAll(target.path()), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.jpg"});
}
