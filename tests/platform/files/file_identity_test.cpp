// File identity: links, hard links, ".." and linked folders reach one file;
// paths where nothing is are compared resolved; a set answers as the pairwise
// rule does.
#include "platform/files/FileIdentity.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

using imvaro::FileIdentity;
using imvaro::FileIdentitySet;
using imvaro::FolderItem;

namespace {

class FileIdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(dir.file("in/sub")));
        ASSERT_TRUE(QDir().mkpath(dir.file("out")));
        ASSERT_FALSE(dir.write("in/a.jpg", "a").isEmpty());
        ASSERT_FALSE(dir.write("in/b.jpg", "b").isEmpty());
        ASSERT_TRUE(QFile::link("a.jpg", dir.file("in/link.jpg")));
        ASSERT_TRUE(QFile::link("link.jpg", dir.file("in/chain.jpg")));
        ASSERT_EQ(::link(path("in/a.jpg").constData(), path("out/hard.jpg").constData()), 0);
        ASSERT_TRUE(QFile::link("../in", dir.file("out/linked")));
        ASSERT_TRUE(QFile::link("../out/new.jpg", dir.file("in/dangling.jpg")));
        ASSERT_TRUE(QFile::link("loop2.jpg", dir.file("in/loop1.jpg")));
        ASSERT_TRUE(QFile::link("loop1.jpg", dir.file("in/loop2.jpg")));
    }
    QByteArray path(const QString& name) const { return dir.file(name).toUtf8(); }
    FileIdentity id(const QString& name) const {
        return FileIdentity(FolderItem::fromNativePath(path(name)));
    }

    testsupport::TempDir dir;
};

TEST_F(FileIdentityTest, PathsThatReachOneFileAreOneFile) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"in/a.jpg", "in/a.jpg", true},
        {"in/a.jpg", "in/link.jpg", true},  // a link and its target
        {"in/chain.jpg", "in/a.jpg", true}, // a link to a link
        {"in/a.jpg", "out/hard.jpg", true}, // two hard links of one file
        {"in/a.jpg", "in/sub/../a.jpg", true},
        {"in/a.jpg", "out/linked/a.jpg", true}, // through a linked folder
        {"in/a.jpg", "in/b.jpg", false},
        {"in/a.jpg", "in/sub", false},
        // Where nothing is, the resolved paths decide.
        {"out/new.jpg", "out/new.jpg", true},
        {"out/new.jpg", "out/linked/../new.jpg", true},
        {"in/new.jpg", "out/linked/new.jpg", true},
        {"in/dangling.jpg", "out/new.jpg", true}, // a dangling link and what it names
        {"out/new.jpg", "out/other.jpg", false},
        {"out/new.jpg", "in/a.jpg", false},
        {"in/loop1.jpg", "in/loop2.jpg", false}, // links in a circle reach nothing alike
        {"missing/deeper/x.jpg", "missing/deeper/x.jpg", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameFile(id(c.a), id(c.b)), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(sameFile(id(c.b), id(c.a)), c.same) << c.b << " / " << c.a;
        EXPECT_EQ(sameFile(FolderItem(dir.file(c.a)), FolderItem(dir.file(c.b))), c.same) << c.a;
    }
    EXPECT_FALSE(sameFile(FileIdentity(), FileIdentity()));
    EXPECT_FALSE(sameFile(FileIdentity(), id("in/a.jpg")));
    EXPECT_TRUE(FileIdentity().isNull());
}

// An identity keeps what it saw: a file written after it was taken matches
// it by path; a file put in the place of an existing one is another file.
TEST_F(FileIdentityTest, AnIdentityIsWhatTheFileSystemSaidWhenItWasTaken) {
    const FileIdentity before = id("out/new.jpg");
    EXPECT_FALSE(before.exists());
    EXPECT_EQ(before.resolvedPath(), QDir(dir.path()).canonicalPath().toUtf8() + "/out/new.jpg");
    ASSERT_FALSE(dir.write("out/new.jpg", "new").isEmpty());
    const FileIdentity after = id("out/new.jpg");
    EXPECT_TRUE(after.exists());
    EXPECT_TRUE(sameFile(before, after));
    EXPECT_TRUE(sameFile(id("in/dangling.jpg"), after)); // the link leads somewhere now

    const FileIdentity old = id("in/b.jpg");
    ASSERT_FALSE(dir.write("in/b2.jpg", "b2").isEmpty());
    ASSERT_EQ(::rename(path("in/b2.jpg").constData(), path("in/b.jpg").constData()), 0);
    EXPECT_FALSE(sameFile(old, id("in/b.jpg")));
}

// A set of identities answers as the rule for two, for every pair.
TEST_F(FileIdentityTest, ASetAnswersAsThePairwiseRule) {
    const QStringList names = {"in/a.jpg",     "in/link.jpg",        "out/hard.jpg",
                               "in/b.jpg",     "out/new.jpg",        "in/dangling.jpg",
                               "in/new.jpg",   "out/linked/new.jpg", "in/sub",
                               "in/loop1.jpg", "out/linked/a.jpg"};
    std::vector<FileIdentity> ids;
    for (const QString& n : names)
        ids.push_back(id(n));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        FileIdentitySet set;
        EXPECT_TRUE(set.isEmpty());
        set.insert(ids[i]);
        set.insert(FileIdentity()); // kept out
        for (std::size_t j = 0; j < ids.size(); ++j)
            EXPECT_EQ(set.contains(ids[j]), sameFile(ids[i], ids[j]))
                << names[int(i)].toStdString() << " / " << names[int(j)].toStdString();
        EXPECT_FALSE(set.contains(FileIdentity()));
        set.clear();
        EXPECT_FALSE(set.contains(ids[i]));
    }
}

} // namespace
