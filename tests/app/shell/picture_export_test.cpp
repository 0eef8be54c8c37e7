// The JPEG export: what lands on disk, what does not, and the date rules.
#include "app/shell/PictureStuff.h"
#include "platform/picture/jpeg_codec.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using PictureStuff::ExportImage;
using imvaro::FolderItem;

namespace {

class ExportImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSaved = App::instance().watermarkSnapshot();
        mSavedPreserve = App::instance().preserveDate.load();
        App::instance().set_watermarkSnapshot({});
        App::instance().preserveDate = true;
    }
    void TearDown() override {
        App::instance().set_watermarkSnapshot(mSaved);
        App::instance().preserveDate = mSavedPreserve;
    }

    testsupport::TempDir dir;
    const QImage picture = testsupport::patternImage(200, 100);

private:
    WatermarkSettings mSaved;
    bool mSavedPreserve = false;
};

QImage decoded(const QString& path) {
    return imvaro::picture::decodeJpeg(testsupport::readAll(path));
}

} // namespace

TEST_F(ExportImageTest, WritesTheRenderedJpegAndReplacesAnExistingFile) {
    const FolderItem target(dir.write("out.jpg", "old contents"));
    ASSERT_TRUE(ExportImage(picture, target, false, 0.5, 85, std::nullopt));
    const QByteArray bytes = testsupport::readAll(target.path());
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));
    EXPECT_FALSE(bytes.contains(QByteArray("Exif\0\0", 6))); // nothing of any source
    EXPECT_EQ(decoded(target.path()).size(), QSize(100, 50));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.jpg"});
}

TEST_F(ExportImageTest, QualityExtremesAndTheUnusedFlag) {
    for (std::int64_t quality : {std::int64_t(2), std::int64_t(100), std::int64_t(-5),
                                 std::int64_t(1000)}) {
        const FolderItem target(dir.file(QString("q%1.jpg").arg(quality)));
        ASSERT_TRUE(ExportImage(picture, target, true, 1.0, quality, std::nullopt)) << quality;
        EXPECT_EQ(decoded(target.path()).size(), picture.size()) << quality;
    }
    const FolderItem a(dir.file("a.jpg")), b(dir.file("b.jpg"));
    ASSERT_TRUE(ExportImage(picture, a, true, 1.0, 85, std::nullopt));
    ASSERT_TRUE(ExportImage(picture, b, false, 1.0, 85, std::nullopt));
    EXPECT_EQ(testsupport::readAll(a.path()), testsupport::readAll(b.path()));
}

TEST_F(ExportImageTest, FailuresLeaveTheTargetAlone) {
    const FolderItem existing(dir.write("keep.jpg", "precious"));
    EXPECT_FALSE(ExportImage(QImage(), existing, false, 1.0, 85, std::nullopt));
    EXPECT_FALSE(ExportImage(picture, existing, false, std::nan(""), 85, std::nullopt));
    EXPECT_EQ(testsupport::readAll(existing.path()), "precious");

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
    EXPECT_FALSE(ExportImage(picture, FolderItem(dir.file("folder.jpg")), false, 1.0, 85,
                             std::nullopt));
    EXPECT_TRUE(QFileInfo(dir.file("folder.jpg")).isDir());
    EXPECT_FALSE(ExportImage(picture, FolderItem(dir.file("missing/x.jpg")), false, 1.0, 85,
                             std::nullopt));
    EXPECT_FALSE(ExportImage(picture, FolderItem(), false, 1.0, 85, std::nullopt));
}

TEST_F(ExportImageTest, CreationDateFollowsPreserveDate) {
    const QDateTime source(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

    const FolderItem kept(dir.file("kept.jpg"));
    ASSERT_TRUE(ExportImage(picture, kept, false, 1.0, 85, source));
    EXPECT_EQ(kept.modificationDate().toUTC(), source);

    const FolderItem pasted(dir.file("pasted.jpg")); // no source file: no date to give
    EXPECT_TRUE(ExportImage(picture, pasted, false, 1.0, 85, std::nullopt));
    EXPECT_GT(pasted.modificationDate(), source.addYears(10));

    App::instance().preserveDate = false;
    const FolderItem fresh(dir.file("fresh.jpg"));
    ASSERT_TRUE(ExportImage(picture, fresh, false, 1.0, 85, source));
    EXPECT_GT(fresh.modificationDate(), source.addYears(10));
}

TEST_F(ExportImageTest, AFailedWriteKeepsTheOldFile) {
    const QByteArray old(100, 'o');
    const FolderItem target(dir.write("big.jpg", old));
    const QImage large = testsupport::patternImage(1200, 900); // far above the limit as JPEG
    {
        testsupport::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(ExportImage(large, target, false, 1.0, 95, std::nullopt));
    }
    EXPECT_EQ(testsupport::readAll(target.path()), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.jpg"});
}
