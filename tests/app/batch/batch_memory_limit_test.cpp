// The memory limit the batch's budget is taken from, read from a made-up
// tree of control groups (proc/self/cgroup, proc/self/mountinfo and the
// groups' folders under a temporary root), never the machine's own: cgroup
// v1 alone, v2 with the limit on a parent group, both together, none, a
// container's mount that shows only its own part of the hierarchy, and the
// least of several limits.
#include "app/batch/BatchWorker.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr std::int64_t kGiB = std::int64_t(1) << 30;
constexpr std::int64_t kMiB = std::int64_t(1) << 20;

// Mount lines as the kernel writes them.
const char* const kV2Mount =
    "35 24 0:30 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n";
const char* const kV1MemoryMount =
    "40 33 0:35 / /sys/fs/cgroup/memory rw,nosuid,nodev,noexec,relatime shared:18 - cgroup "
    "cgroup rw,memory\n";
const char* const kV1CpuMount = "41 33 0:36 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:19 - "
                                "cgroup cgroup rw,cpu,cpuacct\n";
const char* const kRootMount = "24 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";

struct Tree {
    const char* what;
    QByteArray cgroup;
    QByteArray mountinfo;
    // Files under the root with their contents.
    std::vector<std::pair<QString, QByteArray>> files;
    std::optional<std::int64_t> limit;
};

std::vector<Tree> trees() {
    const QByteArray twoGiB = QByteArray::number(2 * kGiB) + "\n";
    const QByteArray v1Unlimited = "9223372036854771712\n";
    return {
        {"cgroup v1 only, the limit on the process's own group",
         "12:cpu,cpuacct:/user.slice\n5:memory:/user.slice/session-3.scope\n0::/user.slice\n",
         QByteArray(kRootMount) + kV1CpuMount + kV1MemoryMount,
         {{"sys/fs/cgroup/memory/memory.limit_in_bytes", v1Unlimited},
          {"sys/fs/cgroup/memory/user.slice/memory.limit_in_bytes", v1Unlimited},
          {"sys/fs/cgroup/memory/user.slice/session-3.scope/memory.limit_in_bytes", twoGiB},
          // The cpu hierarchy's files say nothing of memory.
          {"sys/fs/cgroup/cpu,cpuacct/user.slice/memory.limit_in_bytes", "1024\n"}},
         2 * kGiB},
        {"cgroup v2, the limit on a parent group",
         "0::/user.slice/user-1000.slice/app.scope\n",
         QByteArray(kRootMount) + kV2Mount,
         {{"sys/fs/cgroup/user.slice/user-1000.slice/app.scope/memory.max", "max\n"},
          {"sys/fs/cgroup/user.slice/user-1000.slice/app.scope/memory.high", "max\n"},
          {"sys/fs/cgroup/user.slice/user-1000.slice/memory.max", "max\n"},
          {"sys/fs/cgroup/user.slice/memory.max", QByteArray::number(3 * kGiB) + "\n"}},
         3 * kGiB},
        {"both versions: the least of v1's limit, v2's max and v2's high",
         "5:memory:/batch\n0::/batch/run\n",
         QByteArray(kRootMount) + kV1MemoryMount +
             "36 24 0:31 / /sys/fs/cgroup/unified rw,relatime shared:10 - cgroup2 cgroup2 rw\n",
         {{"sys/fs/cgroup/memory/batch/memory.limit_in_bytes", QByteArray::number(6 * kGiB)},
          {"sys/fs/cgroup/unified/batch/run/memory.max", QByteArray::number(5 * kGiB)},
          {"sys/fs/cgroup/unified/batch/memory.high", QByteArray::number(1536 * kMiB)}},
         1536 * kMiB},
        {"no limit anywhere",
         "0::/user.slice\n",
         QByteArray(kRootMount) + kV2Mount,
         {{"sys/fs/cgroup/user.slice/memory.max", "max\n"},
          {"sys/fs/cgroup/user.slice/memory.high", "max\n"}},
         std::nullopt},
        {"no control groups mounted", "0::/\n", kRootMount, {}, std::nullopt},
        {"a container's v1 mount showing only its own group",
         "9:memory:/docker/abc\n",
         QByteArray(kRootMount) + "50 40 0:35 /docker/abc /sys/fs/cgroup/memory ro,nosuid - "
                                  "cgroup cgroup rw,memory\n",
         {{"sys/fs/cgroup/memory/memory.limit_in_bytes", twoGiB},
          // Not the process's group: the mount's root is its own.
          {"sys/fs/cgroup/memory/docker/abc/memory.limit_in_bytes", "4096\n"}},
         2 * kGiB},
        {"a group outside what the mount shows, and unreadable values",
         "9:memory:/elsewhere\n0::/app\n",
         QByteArray(kRootMount) +
             "50 40 0:35 /docker/abc /sys/fs/cgroup/memory ro - cgroup "
             "cgroup rw,memory\n" +
             kV2Mount,
         {{"sys/fs/cgroup/memory/memory.limit_in_bytes", "4096\n"},
          {"sys/fs/cgroup/app/memory.max", "lots\n"},
          {"sys/fs/cgroup/app/memory.high", "0\n"}},
         std::nullopt},
    };
}

TEST(BatchMemoryLimit, TheLeastLimitOfEveryGroupAboveTheProcessIsRead) {
    for (const Tree& tree : trees()) {
        SCOPED_TRACE(tree.what);
        const testsupport::TempDir root;
        ASSERT_TRUE(QDir(root.path()).mkpath("proc/self"));
        ASSERT_FALSE(root.write("proc/self/cgroup", tree.cgroup).isEmpty());
        ASSERT_FALSE(root.write("proc/self/mountinfo", tree.mountinfo).isEmpty());
        for (const auto& [path, bytes] : tree.files) {
            ASSERT_TRUE(QDir(root.path()).mkpath(QFileInfo(root.file(path)).path()));
            ASSERT_FALSE(root.write(path, bytes).isEmpty()) << path.toStdString();
        }
        EXPECT_EQ(BatchWorker::controlGroupMemoryLimit(root.path()), tree.limit);
    }
    // A root with nothing under it has no limit.
    const testsupport::TempDir empty;
    EXPECT_EQ(BatchWorker::controlGroupMemoryLimit(empty.path()), std::nullopt);
}

} // namespace
