// The command line: document paths reach the file system as they were given;
// --help and --version are answered; unknown options are refused and "--"
// ends the options.
#include "app/shell/startup.h"
#include "app/start/Start.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// "imvaro" and the arguments as main() gets them: owned texts and the
// pointers to them, ending in a null.
struct CommandLine {
    // Builds both lists in two passes: the texts first, then the pointers to them. Both passes
    // must stay separate, since a pointer taken while the vector still grows could be left
    // dangling when the strings move.
    explicit CommandLine(const std::vector<const char*>& arguments) {
        owned.emplace_back("imvaro");
        for (const char* a : arguments)
            owned.emplace_back(a);
        // The loop takes each string by reference, so the pointers refer to the stored texts and
        // not to copies that end with each turn.
        for (std::string& a : owned)
            argv.push_back(a.data());
        argv.push_back(nullptr);
    }
    // Counts the texts and not the pointers, so the closing null is left out: for one argument
    // this is 2 while argv holds 3 entries.
    int argc() const { return int(owned.size()); }
    // Must outlive any use of argv and stay unchanged after construction. A copied CommandLine
    // would still point into the texts of the one it was copied from.
    std::vector<std::string> owned;
    std::vector<char*> argv;
};

} // namespace

TEST(Startup, CommandLinePathsKeepTheirBytes) {
    char program[] = "imvaro";
    // A lone E9 byte followed by a dot is not valid UTF-8, so a path that went through a UTF-8
    // decoding on its way would come out changed.
    char latin1[] = "/tmp/caf\xE9.jpg";
    char relative[] = "b.png";
    char* argv[] = {program, latin1, relative, nullptr};
    // The count of 3 includes the program name, which must not come back as a document: two paths
    // remain.
    const std::vector<imvaro::FolderItem> documents = imvaro::documentsOnCommandLine(3, argv);
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0].nativePath(), QByteArray("/tmp/caf\xE9.jpg"));
    EXPECT_EQ(documents[1].nativePath(), QByteArray("b.png"));
}

TEST(Startup, DoubleDashEndsTheOptionsSoAFileMayLookLikeOne) {
    char program[] = "imvaro";
    char a[] = "a.jpg";
    char end[] = "--";
    char bogus[] = "--bogus";
    char again[] = "--";
    char* argv[] = {program, a, end, bogus, again, nullptr};
    // Only the first "--" is dropped. Of the four arguments three remain as names, the second "--"
    // among them.
    const std::vector<imvaro::FolderItem> documents = imvaro::documentsOnCommandLine(5, argv);
    ASSERT_EQ(documents.size(), 3u);
    EXPECT_EQ(documents[0].nativePath(), QByteArray("a.jpg"));
    EXPECT_EQ(documents[1].nativePath(), QByteArray("--bogus"));
    EXPECT_EQ(documents[2].nativePath(), QByteArray("--"));
    EXPECT_FALSE(imvaro::unknownOptionAsked(5, argv));
}

TEST(Startup, UnknownOptionsAreNamedWithTheUsageAndQtsOwnPass) {
    struct Case {
        std::vector<const char*> arguments;
        const char* refused; // the option named; nullptr when all are known
    };
    // The cases with a null also cover options that take a value: "--odd-name" passes only because
    // it stands as the value of "--platform", while "offscreen" and "Fusion" are values and not
    // documents.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"a.jpg", "-x", "b.jpg"}, "-x"},
        {{"--platform=offscreen", "--helpme"}, "--helpme"},
        {{"-reverse=1"}, "-reverse=1"}, // a flag takes no value
        {{"-platform", "offscreen", "-style", "Fusion", "-reverse", "a.jpg"}, nullptr},
        {{"--platform", "--odd-name", "-session=abc", "-qwindowgeometry", "10x10"}, nullptr},
        {{"-", "a.jpg"}, nullptr}, // a lone dash is a name
        {{"-v"}, nullptr},
        {{"--", "--bogus"}, nullptr},
    };
    for (const Case& c : cases) {
        CommandLine line(c.arguments);
        const std::optional<QString> answer =
            imvaro::unknownOptionAsked(line.argc(), line.argv.data());
        const std::string first = c.arguments.front();
        if (!c.refused) {
            EXPECT_FALSE(answer.has_value()) << first;
            continue;
        }
        // The assertion guards the dereferences below; when it fails it leaves the whole test, so
        // later cases are not run.
        ASSERT_TRUE(answer.has_value()) << first;
        // The refused argument is compared as written, with its dashes and any "=1", and must fill
        // the first line of the answer.
        EXPECT_TRUE(answer->startsWith(QStringLiteral("Unknown option '%1'.\n").arg(c.refused)))
            << answer->toStdString();
        EXPECT_TRUE(answer->contains("Usage:")) << first;
        EXPECT_TRUE(answer->contains("[pictures or folders...]")) << first;
    }
}

TEST(Startup, HelpAndVersionAreAnsweredAndPathsAreNot) {
    struct Case {
        std::vector<const char*> arguments;
        const char* answer; // a text the answer holds; nullptr for none
    };
    const Case cases[] = {
        {{"--version"}, "Imvaro v1.9.0\n"},
        {{"a.jpg", "-v"}, "Imvaro v1.9.0\n"},
        {{"--help"}, "[pictures or folders...]"},
        {{"-h"}, "--version"},
        {{"--help-all"}, "Usage:"},
        {{"-platform", "offscreen", "--help"}, "Usage:"},
        {{"a.jpg", "folder"}, nullptr},
        {{"--", "--help"}, nullptr}, // after "--", a file of that name
    };
    for (const Case& c : cases) {
        CommandLine line(c.arguments);
        const std::optional<QString> answer =
            imvaro::informationAsked(line.argc(), line.argv.data());
        const std::string first = c.arguments.front();
        if (!c.answer) {
            EXPECT_FALSE(answer.has_value()) << first;
            continue;
        }
        ASSERT_TRUE(answer.has_value()) << first;
        // An expected text that starts with "Imvaro" is the whole version answer, compared exactly
        // with its newline. Other texts need only occur somewhere in the help, so "-h" is proved
        // by finding "--version" in it.
        if (std::string(c.answer).starts_with("Imvaro"))
            EXPECT_EQ(answer->toStdString(), c.answer) << first;
        else
            EXPECT_TRUE(answer->contains(QString::fromLatin1(c.answer))) << first;
    }
}
