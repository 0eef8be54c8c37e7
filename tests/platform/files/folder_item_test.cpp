// The file reference: visibility, listing, parent and child, size, deletion,
// and the creation date with its Linux stand-in for setting it.
#include "platform/files/FolderItem.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sys/stat.h>

using imvaro::FolderItem;

namespace {

QStringList names(const std::vector<FolderItem>& items) {
    QStringList out;
    for (const FolderItem& item : items)
        out << item.name();
    return out;
}

} // namespace

TEST(FolderItem, HiddenMeansALeadingDot) {
    const struct {
        const char* path;
        bool visible;
    } cases[] = {
        {"/pictures/photo.jpg", true},      {"/pictures/.hidden", false},
        {"/pictures/..x", false},           {"/pictures/.config/a.jpg", true},
        {"/pictures/archive.tar.gz", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderItem(c.path).Visible(), c.visible) << c.path;
    EXPECT_FALSE(FolderItem().Visible());
}

TEST(FolderItem, ListsChildrenInNameOrderWithParentAndChild) {
    testsupport::TempDir dir;
    for (const char* n : {"b.jpg", "B.png", ".hidden", "a.jpg"})
        ASSERT_FALSE(dir.write(n, "x").isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(dir.file("gone"), dir.file("dangling")));

    const FolderItem folder(dir.path());
    const std::vector<FolderItem> items = folder.children();
    EXPECT_EQ(names(items), (QStringList{".hidden", "B.png", "a.jpg", "b.jpg", "dangling", "sub"}));
    for (const FolderItem& item : items)
        EXPECT_EQ(item.parent(), folder) << item.path().toStdString();

    EXPECT_TRUE(folder.child("a.jpg").exists());
    EXPECT_TRUE(folder.child("sub").isFolder());
    for (const char* bad : {"", ".", "..", "sub/a.jpg"})
        EXPECT_TRUE(folder.child(bad).isNull()) << bad;
    EXPECT_TRUE(folder.child("a.jpg").children().empty());
    EXPECT_TRUE(FolderItem("/").parent().isNull());
    EXPECT_EQ(FolderItem("/pictures/../etc/x").parent(), FolderItem("/etc"));
}

TEST(FolderItem, SizeAndRemove) {
    testsupport::TempDir dir;
    const FolderItem file(dir.write("five.txt", "12345"));
    const FolderItem folder(dir.file("sub"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    const FolderItem inside(dir.write("sub/inside.txt", "x"));
    const FolderItem link(dir.file("link"));
    ASSERT_TRUE(QFile::link(file.path(), link.path()));

    EXPECT_EQ(file.size(), 5);
    EXPECT_EQ(folder.size(), 0);
    EXPECT_EQ(FolderItem(dir.file("missing")).size(), 0);
    EXPECT_TRUE(file.isWritable());

    EXPECT_TRUE(link.remove());
    EXPECT_FALSE(QFileInfo(link.path()).isSymLink());
    EXPECT_TRUE(file.exists());    // the link went, not what it pointed to
    EXPECT_FALSE(folder.remove()); // not empty
    EXPECT_TRUE(inside.remove());
    EXPECT_TRUE(folder.remove());
    EXPECT_FALSE(folder.exists());
    EXPECT_FALSE(FolderItem(dir.file("missing")).remove());
    EXPECT_FALSE(FolderItem().remove());
}

TEST(FolderItem, CreationDateAndItsLinuxSetter) {
    testsupport::TempDir dir;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    const FolderItem file(dir.write("photo.jpg", "x"));
    const QDateTime after = QDateTime::currentDateTime().addSecs(2);

    const QDateTime created = file.creationDate();
    ASSERT_TRUE(created.isValid());
    EXPECT_GE(created, before);
    EXPECT_LE(created, after);

    // Milliseconds kept; a date before 1970 checks the split into seconds.
    const QDateTime dates[] = {
        QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 789), QTimeZone::utc()),
        QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 500), QTimeZone::utc()),
    };
    for (const QDateTime& date : dates) {
        ASSERT_TRUE(file.set_creationDate(date)) << date.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(file.modificationDate(), date);
        EXPECT_EQ(QFileInfo(file.path()).lastRead(), date);
        // Older than the file's birth: the date set is the earlier, so it
        // is the creation date also where a birth time is kept.
        const QDateTime now = file.creationDate();
        EXPECT_EQ(now, date) << now.toString(Qt::ISODateWithMs).toStdString();
        // The UTC form is the same moment, made without local time.
        const QDateTime utc = file.creationDateUtc();
        EXPECT_EQ(utc.timeSpec(), Qt::UTC);
        EXPECT_EQ(utc.toMSecsSinceEpoch(), now.toMSecsSinceEpoch());
    }

    // A modification after the birth leaves the birth time, where one is kept.
    const QDateTime later = after.addDays(1);
    ASSERT_TRUE(file.set_creationDate(later));
    const QDateTime born = file.creationDate();
    EXPECT_TRUE(born == later || (born >= before && born <= after))
        << born.toString(Qt::ISODateWithMs).toStdString();
    EXPECT_EQ(file.creationDateUtc().toMSecsSinceEpoch(), born.toMSecsSinceEpoch());

    const FolderItem missing(dir.file("missing.jpg"));
    EXPECT_FALSE(missing.creationDate().isValid());
    EXPECT_FALSE(missing.creationDateUtc().isValid());
    EXPECT_FALSE(missing.set_creationDate(dates[0]));
    EXPECT_FALSE(file.set_creationDate(QDateTime()));
}

// Names that are not UTF-8 (here Latin-1 "café" and a lone continuation
// byte) are listed, reached and removed by their bytes; only the display
// text replaces what does not decode.
TEST(FolderItem, NamesThatAreNotUtf8KeepTheirBytes) {
    testsupport::TempDir dir;
    const QByteArray latin1 = "caf\xE9.jpg";
    const QByteArray stray = "x\x80y.png";
    ASSERT_FALSE(dir.writeNative(latin1, "12345").isEmpty());
    ASSERT_FALSE(dir.writeNative(stray, "1").isEmpty());
    ASSERT_EQ(::mkdir((dir.nativePath() + "/d\xFF").constData(), 0755), 0);
    ASSERT_FALSE(dir.writeNative("d\xFF/inner.jpg", "1").isEmpty());

    const FolderItem folder = FolderItem::fromNativePath(dir.nativePath());
    const std::vector<FolderItem> items = folder.children();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].nativeName(), latin1);
    EXPECT_EQ(items[0].name(), QString::fromUtf8("caf\uFFFD.jpg"));
    EXPECT_EQ(items[0].extension(), "jpg");
    EXPECT_TRUE(items[0].isFile());
    EXPECT_EQ(items[0].size(), 5);
    EXPECT_TRUE(items[0].creationDate().isValid());
    EXPECT_EQ(items[0].parent(), folder);
    EXPECT_EQ(items[1].nativeName(), "d\xFF");
    EXPECT_TRUE(items[1].isFolder());
    ASSERT_EQ(items[1].children().size(), 1u);
    EXPECT_EQ(items[1].children()[0].nativePath(), dir.nativePath() + "/d\xFF/inner.jpg");
    EXPECT_EQ(items[1].child("inner.jpg").size(), 1);
    EXPECT_EQ(items[2].nativeName(), stray);
    EXPECT_TRUE(items[2].exists());

    // Two different byte names may show alike but stay different files.
    const FolderItem other = folder.child(items[0].name());
    EXPECT_NE(other, items[0]);
    EXPECT_FALSE(other.exists());
    EXPECT_TRUE(items[0].remove());
    EXPECT_FALSE(items[0].exists());
}

// A dropped address keeps an escaped invalid byte as that byte.
TEST(FolderItem, LocalAddressesAndCommandLineTextKeepTheirBytes) {
    EXPECT_EQ(
        FolderItem::fromLocalUrl(QUrl::fromEncoded("file:///tmp/caf%E9%20x.jpg")).nativePath(),
        QByteArray("/tmp/caf\xE9 x.jpg"));
    EXPECT_EQ(FolderItem::fromLocalUrl(QUrl("file:///tmp/plain.jpg")).path(), "/tmp/plain.jpg");
    EXPECT_TRUE(FolderItem::fromLocalUrl(QUrl("https://example.org/a.jpg")).isNull());
    EXPECT_EQ(FolderItem(QString::fromUtf8("/tmp/caf\u00E9.jpg")).nativePath(),
              QByteArray("/tmp/caf\xC3\xA9.jpg"));
    EXPECT_TRUE(FolderItem::fromNativePath(QByteArray("a\0b", 3)).isNull());
    EXPECT_EQ(FolderItem::fromNativePath("rel/x.jpg").absolute().nativePath(),
              QDir::currentPath().toUtf8() + "/rel/x.jpg");
}

// What Qt's file dialogs hand back for such a name: the display text. It is
// matched to the one real name that shows like it.
TEST(FolderItem, DisplayTextFromADialogFindsTheRealName) {
    testsupport::TempDir dir;
    ASSERT_EQ(::mkdir((dir.nativePath() + "/f\xE9").constData(), 0755), 0);
    ASSERT_FALSE(dir.writeNative("f\xE9/caf\xE9.jpg", "1").isEmpty());
    ASSERT_FALSE(dir.writeNative("f\xE9/two\xE8.jpg", "1").isEmpty());
    ASSERT_FALSE(dir.writeNative("f\xE9/two\xE9.jpg", "1").isEmpty());
    const QString shown = dir.path() + QString::fromUtf8("/f\uFFFD/caf\uFFFD.jpg");
    const FolderItem file(shown);
    EXPECT_EQ(file.nativePath(), dir.nativePath() + "/f\xE9/caf\xE9.jpg");
    EXPECT_EQ(file.path(), shown);
    EXPECT_TRUE(file.isFile());
    // Two names that show alike: neither is guessed.
    EXPECT_FALSE(FolderItem(dir.path() + QString::fromUtf8("/f\uFFFD/two\uFFFD.jpg")).exists());
    EXPECT_FALSE(FolderItem(dir.path() + QString::fromUtf8("/f\uFFFD/none\uFFFD.jpg")).exists());
}
