// Safe replacement of a file's contents: new and existing targets, a write
// that fails part-way, a symbolic link at the target, targets that cannot be.
#include "platform/files/FileReplacement.h"
#include "platform/files/WriteTrouble.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

using imvaro::FolderItem;
using imvaro::replaceFileContents;

namespace {

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t modeOf(const QString& path) {
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

constexpr std::uint64_t kLimitBytes = 4096;
const QByteArray kLargerThanLimit(64 * 1024, 'J');

} // namespace

TEST(ReplaceFileContents, WritesNewAndReplacesExistingAsANewFile) {
    testsupport::TempDir dir;
    const FolderItem fresh(dir.file("fresh.jpg"));
    EXPECT_TRUE(replaceFileContents(fresh, "first"));
    EXPECT_EQ(testsupport::readAll(fresh.path()), "first");

    const FolderItem existing(dir.write("existing.jpg", "a much longer old content"));
    ASSERT_TRUE(QFile::setPermissions(existing.path(), QFile::ReadOwner | QFile::WriteOwner));
    const mode_t savedMask = ::umask(027);
    const bool replaced = replaceFileContents(existing, "new");
    ::umask(savedMask);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(testsupport::readAll(existing.path()), "new");
    EXPECT_EQ(modeOf(existing.path()), mode_t(0640)); // 0666 less the umask, as any new file

    EXPECT_TRUE(replaceFileContents(existing, QByteArray()));
    EXPECT_EQ(QFileInfo(existing.path()).size(), 0);
    EXPECT_EQ(entries(dir.path()), (QStringList{"existing.jpg", "fresh.jpg"}));
}

TEST(ReplaceFileContents, FailedWriteLeavesTheOldFileAndNoTemporary) {
    testsupport::TempDir dir;
    const FolderItem existing(dir.write("photo.jpg", "old"));
    const FolderItem fresh(dir.file("new.jpg"));
    bool replacedExisting = true, wroteFresh = true;
    int error = 0;
    {
        testsupport::FileSizeLimit limit(kLimitBytes);
        ASSERT_TRUE(limit.active());
        const imvaro::WriteTroubleNotes notes;
        replacedExisting = replaceFileContents(existing, kLargerThanLimit);
        error = notes.error();
        wroteFresh = replaceFileContents(fresh, kLargerThanLimit);
    }
    EXPECT_EQ(error, EFBIG); // the write's own error, not the clean-up's
    EXPECT_FALSE(replacedExisting);
    EXPECT_FALSE(wroteFresh);
    EXPECT_EQ(testsupport::readAll(existing.path()), "old");
    EXPECT_EQ(entries(dir.path()), QStringList{"photo.jpg"});
}

TEST(ReplaceFileContents, ReplacesASymbolicLinkInsteadOfWritingThroughIt) {
    testsupport::TempDir dir;
    const QString original = dir.write("original.jpg", "source picture");
    const FolderItem link(dir.file("link.jpg"));
    ASSERT_TRUE(QFile::link(original, link.path()));

    EXPECT_TRUE(replaceFileContents(link, "export"));
    EXPECT_FALSE(QFileInfo(link.path()).isSymLink());
    EXPECT_EQ(testsupport::readAll(link.path()), "export");
    EXPECT_EQ(testsupport::readAll(original), "source picture");
}

TEST(ReplaceFileContents, TargetsThatCannotBeChangeNothing) {
    testsupport::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const QString inside = dir.write("folder/kept.jpg", "kept");
    const QString plainFile = dir.write("plain.txt", "plain");
    const struct {
        const char* what;
        FolderItem target;
        int error; // what the notes hold after it
    } cases[] = {
        {"nil reference", FolderItem(), 0},
        {"a folder", FolderItem(dir.file("folder")), EISDIR},
        {"missing folder", FolderItem(dir.file("missing/photo.jpg")), ENOENT},
        {"a file as folder", FolderItem(plainFile + "/photo.jpg"), ENOTDIR},
    };
    for (const auto& c : cases) {
        const imvaro::WriteTroubleNotes notes;
        EXPECT_FALSE(replaceFileContents(c.target, "bytes")) << c.what;
        EXPECT_EQ(notes.error(), c.error) << c.what;
    }
    EXPECT_EQ(entries(dir.path()), (QStringList{"folder", "plain.txt"}));
    EXPECT_EQ(entries(dir.file("folder")), QStringList{"kept.jpg"});
    EXPECT_EQ(testsupport::readAll(inside), "kept");
}

// ---- Publishing a new file without replacing one ---------------------------------

TEST(PublishNewFile, WritesOnlyWhileTheNameIsFree) {
    using imvaro::PublishResult;
    testsupport::TempDir dir;
    const QString original = dir.write("original.jpg", "source picture");
    ASSERT_TRUE(QFile::link(original, dir.file("link.jpg")));
    ASSERT_TRUE(QFile::link(dir.file("nowhere.jpg"), dir.file("dangling.jpg")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));

    EXPECT_EQ(imvaro::publishNewFile(FolderItem(dir.file("fresh.jpg")), "new"),
              PublishResult::Published);
    EXPECT_EQ(testsupport::readAll(dir.file("fresh.jpg")), "new");
    const struct {
        const char* what;
        const char* name;
    } taken[] = {
        {"a file", "original.jpg"},
        {"a link to a file", "link.jpg"},
        {"a dangling link", "dangling.jpg"},
        {"a folder", "folder"},
    };
    for (const auto& c : taken)
        EXPECT_EQ(imvaro::publishNewFile(FolderItem(dir.file(c.name)), "new"),
                  PublishResult::Exists)
            << c.what;
    EXPECT_EQ(testsupport::readAll(original), "source picture");
    EXPECT_FALSE(QFileInfo::exists(dir.file("nowhere.jpg")));
    EXPECT_EQ(imvaro::publishNewFile(FolderItem(), "new"), PublishResult::Failed);
    EXPECT_EQ(imvaro::publishNewFile(FolderItem(dir.file("missing/photo.jpg")), "new"),
              PublishResult::Failed);
    EXPECT_EQ(entries(dir.path()),
              (QStringList{"dangling.jpg", "folder", "fresh.jpg", "link.jpg", "original.jpg"}));
}

TEST(PublishNewFile, FailedWriteLeavesNothing) {
    testsupport::TempDir dir;
    imvaro::PublishResult result = imvaro::PublishResult::Published;
    {
        testsupport::FileSizeLimit limit(kLimitBytes);
        ASSERT_TRUE(limit.active());
        result = imvaro::publishNewFile(FolderItem(dir.file("new.jpg")), kLargerThanLimit);
    }
    EXPECT_EQ(result, imvaro::PublishResult::Failed);
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

// The export target's folder and name are used as bytes.
TEST(FileReplacement, TargetsWhoseNamesAreNotUtf8) {
    testsupport::TempDir dir;
    ASSERT_EQ(::mkdir((dir.nativePath() + "/f\xE9").constData(), 0755), 0);
    const FolderItem target = FolderItem::fromNativePath(dir.nativePath() + "/f\xE9/photo\xE9.jpg");
    EXPECT_TRUE(imvaro::replaceFileContents(target, "first"));
    EXPECT_TRUE(imvaro::replaceFileContents(target, "second"));
    EXPECT_EQ(testsupport::readAllNative(target.nativePath()), "second");
    EXPECT_EQ(target.parent().children().size(), 1u); // no temporary left
}

TEST(WriteTrouble, ErrorsReadAsReasonsAndNotesStayInTheirScope) {
    const std::pair<int, const char*> texts[] = {
        {0, ""},
        {EACCES, "No permission to write in that folder."},
        {EROFS, "The disk is read-only."},
        {ENOSPC, "No space left on the disk."},
        {ENOENT, "The folder does not exist."},
        {ENOTDIR, "A file is in the way where a folder should be."},
        {EISDIR, "A folder of that name is in the way."},
    };
    for (const auto& [error, text] : texts)
        EXPECT_EQ(imvaro::writeErrorText(error).toStdString(), text) << error;
    EXPECT_FALSE(imvaro::writeErrorText(EIO).isEmpty()); // the system's own text

    // The first error of a scope counts; an inner scope keeps its own.
    const imvaro::WriteTroubleNotes outer;
    imvaro::noteWriteError(ENOSPC);
    {
        const imvaro::WriteTroubleNotes inner;
        imvaro::noteWriteError(EACCES);
        EXPECT_EQ(inner.error(), EACCES);
    }
    imvaro::noteWriteError(EIO);
    EXPECT_EQ(outer.error(), ENOSPC);
}
