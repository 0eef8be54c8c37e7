// The command line's document paths reach the file system as they were given.
#include "app/shell/startup.h"

#include <gtest/gtest.h>

TEST(Startup, CommandLinePathsKeepTheirBytes) {
    char program[] = "imvaro";
    char latin1[] = "/tmp/caf\xE9.jpg";
    char relative[] = "b.png";
    char* argv[] = {program, latin1, relative, nullptr};
    const std::vector<imvaro::FolderItem> documents = imvaro::documentsOnCommandLine(3, argv);
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0].nativePath(), QByteArray("/tmp/caf\xE9.jpg"));
    EXPECT_EQ(documents[1].nativePath(), QByteArray("b.png"));
}
