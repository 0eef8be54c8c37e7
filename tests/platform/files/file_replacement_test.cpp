// Safe replacement of a file's contents: new and existing targets, a write
// that fails part-way, a symbolic link at the target, targets that cannot be,
// the kept files and a picture's own one, and what a killed writer leaves.
#include "platform/files/FileReplacement.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

    const mode_t savedMask = ::umask(027);
    const FolderItem made(dir.file("made.jpg"));
    EXPECT_TRUE(replaceFileContents(made, "made"));
    ::umask(savedMask);
    EXPECT_EQ(modeOf(made.path()), mode_t(0640)); // 0666 less the umask, as any new file
    ASSERT_TRUE(QFile::remove(made.path()));

    const FolderItem existing(dir.write("existing.jpg", "a much longer old content"));
    EXPECT_TRUE(replaceFileContents(existing, "new"));
    EXPECT_EQ(testsupport::readAll(existing.path()), "new");

    EXPECT_TRUE(replaceFileContents(existing, QByteArray()));
    EXPECT_EQ(QFileInfo(existing.path()).size(), 0);
    EXPECT_EQ(entries(dir.path()), (QStringList{"existing.jpg", "fresh.jpg"}));
}

TEST(ReplaceFileContents, FailedWriteLeavesTheOldFileAndNoTemporary) {
    testsupport::TempDir dir;
    const FolderItem existing(dir.write("photo.jpg", "old"));
    const FolderItem fresh(dir.file("new.jpg"));
    bool replacedExisting = true, wroteFresh = true;
    {
        testsupport::FileSizeLimit limit(kLimitBytes);
        ASSERT_TRUE(limit.active());
        replacedExisting = replaceFileContents(existing, kLargerThanLimit);
        wroteFresh = replaceFileContents(fresh, kLargerThanLimit);
    }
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
    } cases[] = {
        {"nil reference", FolderItem()},
        {"a folder", FolderItem(dir.file("folder"))},
        {"missing folder", FolderItem(dir.file("missing/photo.jpg"))},
        {"a file as folder", FolderItem(plainFile + "/photo.jpg")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(replaceFileContents(c.target, "bytes")) << c.what;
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

// ---- What replacing keeps, what is looked at when publishing, what a kill leaves ----

namespace {

using imvaro::PublishResult;

// Both ways of writing: through an unnamed temporary, and through the named
// one of the file systems that have none.
class Publishing : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { imvaro::setUnnamedTemporariesDisabled(GetParam()); }
    void TearDown() override {
        imvaro::setUnnamedTemporariesDisabled(false);
        imvaro::setBeforePublishHook(nullptr);
        imvaro::setBetweenStepsHook(nullptr);
        sBetween = nullptr;
    }

    // Runs between the writing and the publishing of the next file.
    static void between(std::function<void()> step) {
        sBetween = std::move(step);
        imvaro::setBeforePublishHook(+[] {
            if (sBetween) sBetween();
        });
    }

    static inline std::function<void()> sBetween;
    testsupport::TempDir dir;
};

INSTANTIATE_TEST_SUITE_P(Temporaries, Publishing, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

} // namespace

// A write-protected file (no write bit for its owner) is replaced like any
// other when replacing is asked, and keeps its mode as every replaced file.
TEST_P(Publishing, AReplacedFileKeepsItsPermissionsWriteProtectedOrNot) {
    for (const mode_t mode : {0600, 0640, 0644, 0755, 0444, 0400, 0000}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        const QString path = dir.write(QString("img_%1.jpg").arg(mode, 4, 8, QChar('0')), "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        EXPECT_EQ(imvaro::publishFile(FolderItem(path), "new", {true, {}}),
                  PublishResult::Published);
        EXPECT_EQ(modeOf(path), mode);
        ::chmod(QFile::encodeName(path).constData(), 0600);
        EXPECT_EQ(testsupport::readAll(path), "new");
    }
    // Not asked to replace, it is there.
    const QString path = dir.write("img_new.jpg", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_EQ(imvaro::publishFile(FolderItem(path), "new", {false, {}}), PublishResult::Exists);
    ::chmod(QFile::encodeName(path).constData(), 0600);
    EXPECT_EQ(testsupport::readAll(path), "old");
    const int cases = 8;
    EXPECT_EQ(entries(dir.path()).size(), cases); // no temporary left
    // The group too, where the user may set it: one of this user's other groups.
    gid_t groups[65];
    int count = ::getgroups(64, groups);
    if (::geteuid() == 0) groups[std::max(count, 0)] = 1, count = std::max(count, 0) + 1;
    for (int i = 0; i < count; ++i) {
        if (groups[i] == ::getegid()) continue;
        const QString path = dir.write("grouped.jpg", "old");
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid_t(-1), groups[i]), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        EXPECT_EQ(imvaro::publishFile(FolderItem(path), "new", {true, {}}),
                  PublishResult::Published);
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_gid, groups[i]);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
        break;
    }
}

// What was decided before the bytes were written does not hold the moment
// they are published: a name taken meanwhile, a folder swapped for a link to
// the files that are kept.
TEST_P(Publishing, TheTargetIsLookedAtAgainWhenTheFileIsPublished) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("in"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    const QString source = dir.write("in/Garden.jpg", "original");
    const QString old = dir.write("out/Garden.jpg", "old export");
    auto keep = std::make_shared<imvaro::FileIdentitySet>();
    keep->insert(imvaro::FileIdentity(FolderItem(source)));
    const FolderItem target(dir.file("out/Garden.jpg"));
    const FolderItem fresh(dir.file("out/Aqua.jpg"));

    between([&] { dir.write("out/Aqua.jpg", "appeared"); });
    EXPECT_EQ(imvaro::publishFile(fresh, "new", {false, keep}), PublishResult::Exists);
    EXPECT_EQ(testsupport::readAll(fresh.path()), "appeared");

    // Made read-only meanwhile: replaced all the same, read-only still.
    between([&] { ::chmod(QFile::encodeName(old).constData(), 0444); });
    EXPECT_EQ(imvaro::publishFile(target, "new", {true, keep}), PublishResult::Published);
    EXPECT_EQ(modeOf(old), mode_t(0444));
    ::chmod(QFile::encodeName(old).constData(), 0644);
    EXPECT_EQ(testsupport::readAll(old), "new");

    // The same file through a hard link is kept as well.
    ASSERT_EQ(::link(QFile::encodeName(source).constData(),
                     QFile::encodeName(dir.file("out/Hard.jpg")).constData()),
              0);
    between(nullptr);
    EXPECT_EQ(imvaro::publishFile(FolderItem(dir.file("out/Hard.jpg")), "new", {true, keep}),
              PublishResult::Kept);

    // The folder swapped while a file is written: it goes into the folder
    // that was opened for it. Swapped before the next: that one is kept.
    between([&] {
        ASSERT_TRUE(QDir(dir.path()).rename("out", "out-old"));
        ASSERT_TRUE(QFile::link(dir.file("in"), dir.file("out")));
    });
    EXPECT_EQ(imvaro::publishFile(target, "new", {true, keep}), PublishResult::Published);
    EXPECT_EQ(testsupport::readAll(dir.file("out-old/Garden.jpg")), "new");
    between(nullptr);
    EXPECT_EQ(imvaro::publishFile(target, "newer", {true, keep}), PublishResult::Kept);
    EXPECT_EQ(imvaro::publishFile(target, "newer", {false, keep}), PublishResult::Kept);
    EXPECT_EQ(testsupport::readAll(source), "original");
    EXPECT_EQ(entries(dir.file("in")), QStringList{"Garden.jpg"});
    EXPECT_EQ(entries(dir.file("out-old")), (QStringList{"Aqua.jpg", "Garden.jpg", "Hard.jpg"}));
}

// Of the kept files only the picture's own one may be replaced, and only
// where the name still leads to it when the file is published: another kept
// file at the name, or one swapped in for it, is kept.
TEST_P(Publishing, OnlyThePicturesOwnFileOfTheKeptOnesIsReplaced) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("in"));
    const QString a = dir.write("in/a.jpg", "a original");
    const QString b = dir.write("in/b.jpg", "b original");
    auto keep = std::make_shared<imvaro::FileIdentitySet>();
    keep->insert(imvaro::FileIdentity(FolderItem(a)));
    keep->insert(imvaro::FileIdentity(FolderItem(b)));
    const imvaro::FileIdentity ownA{FolderItem(a)};

    EXPECT_EQ(imvaro::publishFile(FolderItem(b), "from a", {true, keep, ownA, {}}),
              PublishResult::Kept);
    EXPECT_EQ(testsupport::readAll(b), "b original");
    // a.jpg swapped for b.jpg before its own output is published.
    between([&] {
        ASSERT_TRUE(QDir(dir.path()).rename("in/a.jpg", "in/a-moved.jpg"));
        ASSERT_EQ(::link(QFile::encodeName(b).constData(), QFile::encodeName(a).constData()), 0);
    });
    EXPECT_EQ(imvaro::publishFile(FolderItem(a), "a converted", {true, keep, ownA, {}}),
              PublishResult::Kept);
    EXPECT_EQ(testsupport::readAll(b), "b original");
    between(nullptr);
    ASSERT_TRUE(QFile::remove(a));
    ASSERT_TRUE(QDir(dir.path()).rename("in/a-moved.jpg", "in/a.jpg"));
    EXPECT_EQ(imvaro::publishFile(FolderItem(a), "a converted", {true, keep, ownA, {}}),
              PublishResult::Published);
    EXPECT_EQ(testsupport::readAll(a), "a converted");
    EXPECT_EQ(entries(dir.file("in")), (QStringList{"a.jpg", "b.jpg"}));
}

// A replacement killed between its two steps leaves its hidden temporary;
// this process's first publishing into that folder removes it, and keeps
// one that a live writer holds (locked, as every writer holds its
// temporary) and a hidden file of another name. The folder is swept once:
// what is left there later waits for the next run's first publishing.
TEST_P(Publishing, TheFirstPublishingIntoAFolderRemovesWhatAKilledReplacementLeft) {
    const QString old = dir.write("kept.jpg", "old");
    const FolderItem target(dir.file("kept.jpg"));
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        imvaro::setBetweenStepsHook(+[] { ::raise(SIGKILL); });
        (void)imvaro::publishFile(target, QByteArray(64 * 1024, 'J'), {true, {}});
        ::_exit(0); // not reached while the hook kills
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(testsupport::readAll(old), "old");
    QStringList left = entries(dir.path());
    left.removeAll("kept.jpg");
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\.imvaro-[0-9a-f]{16}\\.tmp$").match(left[0]).hasMatch())
        << left[0].toStdString();
    EXPECT_EQ(QFileInfo(dir.file(left[0])).size(), 64 * 1024);

    // A writer of another process, alive and at work on its temporary.
    const QString held = ".imvaro-00000000000000a1.tmp";
    const QString other = dir.write(".imvaro-other.tmp", "not ours");
    int ready[2];
    int finish[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const QByteArray heldPath = QFile::encodeName(dir.file(held));
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const int fd = ::open(heldPath.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        char c = locked ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(finish[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');

    EXPECT_TRUE(imvaro::replaceFileContents(FolderItem(dir.file("next.jpg")), "next"));
    EXPECT_EQ(entries(dir.path()),
              (QStringList{held, ".imvaro-other.tmp", "kept.jpg", "next.jpg"}));
    EXPECT_EQ(testsupport::readAll(other), "not ours");

    // Its writer gone, it stays while this process runs, and goes with the
    // first publishing of the next.
    ASSERT_EQ(::write(finish[1], "x", 1), 1);
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    for (const int fd : {ready[0], ready[1], finish[0], finish[1]})
        ::close(fd);
    EXPECT_TRUE(imvaro::replaceFileContents(target, "new"));
    EXPECT_EQ(entries(dir.path()),
              (QStringList{held, ".imvaro-other.tmp", "kept.jpg", "next.jpg"}));
    EXPECT_EQ(testsupport::readAll(old), "new");
    imvaro::forgetSweptFolders();
    EXPECT_TRUE(imvaro::replaceFileContents(target, "newer"));
    EXPECT_EQ(entries(dir.path()), (QStringList{".imvaro-other.tmp", "kept.jpg", "next.jpg"}));
}

// A writer killed once its bytes are written and before they are published
// leaves nothing in the folder: the old file as it was, no temporary. Only
// the unnamed temporary can promise that.
TEST(PublishFile, AKilledWriterLeavesNothingBehind) {
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replacing" : "new file");
        testsupport::TempDir dir;
        const QString old = dir.write("kept.jpg", "old");
        const FolderItem target(dir.file(replace ? "kept.jpg" : "new.jpg"));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            imvaro::setBeforePublishHook(+[] { ::raise(SIGKILL); });
            (void)imvaro::publishFile(target, QByteArray(256 * 1024, 'J'), {replace, {}});
            ::_exit(0); // not reached while the hook kills
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        EXPECT_EQ(entries(dir.path()), QStringList{"kept.jpg"});
        EXPECT_EQ(testsupport::readAll(old), "old");
    }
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
