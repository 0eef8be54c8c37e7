// What adding a dropped item lists: visible regular files only, folders depth
// first in listing order, hidden files and folders skipped, links to folders
// inside a walk passed over (a link to an ancestor ends), FIFOs never listed.
#include "app/batch/BatchFiles.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

using imvaro::FolderItem;

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// An empty file, its folders made first; its path.
QString touch(const testsupport::TempDir& dir, const QString& name) {
    QDir().mkpath(QFileInfo(dir.file(name)).absolutePath());
    return dir.write(name, "");
}

QStringList relative(const testsupport::TempDir& dir, const std::vector<FolderItem>& items) {
    QStringList names;
    for (const FolderItem& item : items)
        names << QDir(dir.path()).relativeFilePath(item.path());
    return names;
}

} // namespace

TEST(BatchFiles, FolderIsWalkedDepthFirstWithHiddenItemsSkipped) {
    testsupport::TempDir dir;
    touch(dir, "drop/b.jpg");
    QDir().mkpath(dir.file("drop/a/deep"));
    touch(dir, "drop/a/deep/z.png");
    touch(dir, "drop/a/x.txt"); // any kind of file is listed
    touch(dir, "drop/c.gif");
    touch(dir, "drop/.hidden.jpg");
    QDir().mkpath(dir.file("drop/.secret"));
    touch(dir, "drop/.secret/inside.jpg");
    touch(dir, "drop/B.png"); // the file layer's order: "B" before "a"
    EXPECT_EQ(relative(dir, BatchFiles::filesToAdd(FolderItem(dir.file("drop")))),
              (QStringList{"drop/B.png", "drop/a/deep/z.png", "drop/a/x.txt", "drop/b.jpg",
                           "drop/c.gif"}));
}

TEST(BatchFiles, SingleItemsAndWhatAddsNothing) {
    testsupport::TempDir dir;
    const QString file = touch(dir, "one.jpg");
    const QString hidden = touch(dir, ".one.jpg");
    QDir().mkpath(dir.file(".folder"));
    touch(dir, ".folder/in.jpg");
    EXPECT_EQ(relative(dir, BatchFiles::filesToAdd(FolderItem(file))), QStringList{"one.jpg"});
    EXPECT_TRUE(BatchFiles::filesToAdd(FolderItem(hidden)).empty());
    EXPECT_TRUE(BatchFiles::filesToAdd(FolderItem(dir.file(".folder"))).empty());
    EXPECT_TRUE(BatchFiles::filesToAdd(FolderItem(dir.file("missing.jpg"))).empty());
    EXPECT_TRUE(BatchFiles::filesToAdd(FolderItem()).empty());
}

TEST(BatchFiles, LinksAndSpecialFiles) {
    testsupport::TempDir dir;
    touch(dir, "tree/photo.jpg");
    touch(dir, "elsewhere/far.jpg");
    // A link back up the tree, a link to another folder, a link to a file,
    // a dangling link and a FIFO.
    ASSERT_TRUE(QFile::link(dir.file("tree"), dir.file("tree/loop")));
    ASSERT_TRUE(QFile::link(dir.file("elsewhere"), dir.file("tree/side")));
    ASSERT_TRUE(QFile::link(dir.file("elsewhere/far.jpg"), dir.file("tree/shortcut.jpg")));
    ASSERT_TRUE(QFile::link(dir.file("nowhere.jpg"), dir.file("tree/dangling.jpg")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("tree/pipe.jpg")).constData(), 0600), 0);

    // The link to a file is listed as that file, named after it; links to
    // folders inside the walk are passed over.
    EXPECT_EQ(relative(dir, BatchFiles::filesToAdd(FolderItem(dir.file("tree")))),
              (QStringList{"tree/photo.jpg", "elsewhere/far.jpg"}));
    // A chain of links, relative ones too, ends at the file.
    ASSERT_TRUE(QDir().mkpath(dir.file("chain")));
    ASSERT_TRUE(QFile::link("../tree/shortcut.jpg", dir.file("chain/second.jpg")));
    EXPECT_EQ(relative(dir, BatchFiles::filesToAdd(FolderItem(dir.file("chain")))),
              QStringList{"elsewhere/far.jpg"});
    // A link the user dropped is followed: that is where they pointed.
    EXPECT_EQ(relative(dir, BatchFiles::filesToAdd(FolderItem(dir.file("tree/side")))),
              QStringList{"tree/side/far.jpg"});
}

TEST(BatchFiles, NamesThatAreNotUtf8AreListedByTheirBytes) {
    testsupport::TempDir dir;
    touch(dir, "latin/plain.jpg");
    const QByteArray odd = dir.writeNative("latin/caf\xe9.jpg", "");
    ASSERT_FALSE(odd.isEmpty());
    const std::vector<FolderItem> items = BatchFiles::filesToAdd(FolderItem(dir.file("latin")));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].nativePath(), odd); // by byte: "c" before "p"
    EXPECT_EQ(items[1].name(), "plain.jpg");
    EXPECT_EQ(BatchFiles::filesToAdd(FolderItem::fromNativePath(odd)).size(), 1u);
    // QTemporaryDir cannot remove a name it cannot spell.
    ::unlink(odd.constData());
}
