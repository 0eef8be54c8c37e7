// Replacements of one file from several threads at once, as two batch workers
// writing the same output name would do: each temporary is the caller's own,
// the file ends up holding one whole payload, and nothing is left behind.
#include "platform/files/FileReplacement.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using imvaro::FolderItem;

TEST(ReplaceFileContentsThreads, ConcurrentReplacementsLeaveOneWholeFile) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 20;
    constexpr qsizetype kPayloadBytes = 256 * 1024;
    testsupport::TempDir dir;
    const FolderItem target(dir.file("same.jpg"));

    std::vector<QByteArray> payloads;
    for (int t = 0; t < kThreads; ++t)
        payloads.emplace_back(kPayloadBytes, char('A' + t));
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                if (!imvaro::replaceFileContents(target, payloads[size_t(t)]))
                    ++failures[size_t(t)];
        });
    for (std::thread& thread : threads)
        thread.join();

    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[size_t(t)], 0) << "thread " << t;
    const QByteArray result = testsupport::readAll(target.path());
    ASSERT_EQ(result.size(), kPayloadBytes);
    EXPECT_EQ(result.count(result.front()), kPayloadBytes); // one payload, not a mix
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"same.jpg"});
}

// Two batch windows with overwriting off publishing one output name: however
// the threads interleave, exactly one of them writes it.
TEST(PublishNewFileThreads, OfManyWritersOfOneNameExactlyOneSucceeds) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        testsupport::TempDir dir;
        const FolderItem target(dir.file("same.jpg"));
        std::vector<imvaro::PublishResult> results(kThreads, imvaro::PublishResult::Failed);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                results[size_t(t)] =
                    imvaro::publishNewFile(target, QByteArray(4096, char('A' + t)));
            });
        for (std::thread& thread : threads)
            thread.join();
        int published = 0;
        for (imvaro::PublishResult r : results) {
            EXPECT_NE(r, imvaro::PublishResult::Failed);
            published += r == imvaro::PublishResult::Published;
        }
        EXPECT_EQ(published, 1) << "round " << round;
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"same.jpg"});
    }
}
