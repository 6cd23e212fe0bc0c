/*
 * Tests the reckoning of how much memory a process may still take and which limit is named as its
 * source. The parameterized suite builds a small copy of /proc and /sys/fs/cgroup in a fresh
 * temporary folder, hands that folder to MemoryRoom::read as the root, with resource limits given
 * as plain values, and compares the bytes and source that come back. A separate test does the same
 * for a container's mount, and the last one asks the real machine. The files have to be in place
 * before the read.
 */
#include "memoryroom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The kB of the /proc files counts 1024 bytes, so the 4096 kB of VmSize below is 4 * kMiB and the
// 32768 kB of MemAvailable is 32 * kMiB.
constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;

// A cgroup v2 mount and a v1 memory mount, as /proc/self/mountinfo lists them.
const std::string kMounts =
    "36 27 0:32 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n"
    "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime shared:9 - cgroup cgroup rw,memory\n"
    "41 36 0:37 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n";

struct RoomCase {
    const char* name;
    // Keys are relative paths: with a leading slash, the / of fs::path would drop the temporary
    // folder and name a file of the real system.
    std::map<std::string, std::string> files; // below the root
    // The cases give the address space limit first and the data limit second.
    MemoryRoom::ResourceLimits limits;
    std::optional<std::uint64_t> bytes;       // nothing: no limit read at all
    const char* source;
};

// Adds the files that the cases share. emplace leaves a key that is already there alone, so a case
// bringing its own proc/meminfo would keep it.
std::map<std::string, std::string> with(std::map<std::string, std::string> files)
{
    files.emplace("proc/self/status", "Name:\tpython3\nVmPeak:\t 9000 kB\nVmSize:\t 4096 kB\n"
                                      "VmData:\t 1024 kB\n");
    files.emplace("proc/meminfo", "MemTotal:  65536 kB\nMemFree:  1 kB\nMemAvailable:  "
                                  "32768 kB\n");
    files.emplace("proc/self/mountinfo", kMounts);
    return files;
}

class MemoryRoomRead : public testing::TestWithParam<RoomCase> {
protected:
    void SetUp() override
    {
        std::string folder = (fs::temp_directory_path() / "memoryroom-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in the string itself, so folder must be
        // modifiable and names a real folder only after this call.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        root_ = folder;
        for (const auto& [path, text] : GetParam().files) {
            fs::create_directories((root_ / path).parent_path());
            // The stream is a temporary that closes at the end of the statement, so the text is
            // written out before the test body reads it.
            std::ofstream(root_ / path) << text;
        }
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_P(MemoryRoomRead, TakesTheLeastRoom)
{
    const RoomCase& c = GetParam();
    const std::optional<MemoryRoom::Limit> limit = MemoryRoom::read(root_, c.limits);
    // Goes on only when both sides hold a value or both are empty, which keeps *c.bytes below
    // valid.
    ASSERT_EQ(limit.has_value(), c.bytes.has_value());
    if (!limit)
        return;
    EXPECT_EQ(limit->bytes, *c.bytes);
    EXPECT_EQ(limit->source, c.source);
}

// The mount point in kMounts followed by the path in proc/self/cgroup: /sys/fs/cgroup/unified and
// /user/session. kV1 joins the memory mount and /job in the same way.
const std::string kV2 = "sys/fs/cgroup/unified/user/session/";
const std::string kV1 = "sys/fs/cgroup/memory/job/";

// Room is a limit less what is already used, and the smallest room wins. In leastOfAll the address
// space leaves 100 - 4 = 96 MiB, the data limit 5 - 1 = 4 MiB, the cgroup 20000000 bytes and
// MemAvailable 32 MiB, so RLIMIT_DATA is named. Use above the limit counts as 0 and must not wrap
// round: 1000 - 2000 in cgroupOverItsLimit. A parent cgroup binds too: session has no limit, but
// user leaves 9000000 - 1000000 = 8000000.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryRoomRead,
    testing::Values(
        RoomCase{"nothingReadable", {}, {}, std::nullopt, ""},
        RoomCase{"memAvailableAlone", with({}), {}, 32 * kMiB, "MemAvailable"},
        RoomCase{"addressSpaceOverVmSize", with({}), {10 * kMiB, std::nullopt}, 6 * kMiB,
                 "RLIMIT_AS"},
        RoomCase{"dataOverVmData", with({}), {std::nullopt, 3 * kMiB}, 2 * kMiB, "RLIMIT_DATA"},
        RoomCase{"addressSpaceAllUsed", with({}), {2 * kMiB, std::nullopt}, 0, "RLIMIT_AS"},
        RoomCase{"cgroupV2OverItsUsage",
                 with({{"proc/self/cgroup", "0::/user/session\n"},
                       {kV2 + "memory.max", "20000000\n"},
                       {kV2 + "memory.current", "5000000\n"}}),
                 {}, 15000000, "cgroup memory.max"},
        RoomCase{"cgroupV2WithoutLimit",
                 with({{"proc/self/cgroup", "0::/user/session\n"},
                       {kV2 + "memory.max", "max\n"},
                       {kV2 + "memory.current", "5000000\n"}}),
                 {}, 32 * kMiB, "MemAvailable"},
        RoomCase{"cgroupV2ParentBinds",
                 with({{"proc/self/cgroup", "0::/user/session\n"},
                       {kV2 + "memory.max", "max\n"},
                       {"sys/fs/cgroup/unified/user/memory.max", "9000000\n"},
                       {"sys/fs/cgroup/unified/user/memory.current", "1000000\n"}}),
                 {}, 8000000, "cgroup memory.max"},
        RoomCase{"cgroupV1OverItsUsage",
                 with({{"proc/self/cgroup", "5:cpu:/job\n4:memory:/job\n0::/\n"},
                       {kV1 + "memory.limit_in_bytes", "7000000\n"},
                       {kV1 + "memory.usage_in_bytes", "3000000\n"}}),
                 {}, 4000000, "cgroup memory.limit_in_bytes"},
        // v1 writes "no limit" as the largest page-rounded number.
        RoomCase{"cgroupV1WithoutLimit",
                 with({{"proc/self/cgroup", "4:memory:/job\n"},
                       {kV1 + "memory.limit_in_bytes", "9223372036854771712\n"},
                       {kV1 + "memory.usage_in_bytes", "3000000\n"}}),
                 {}, 32 * kMiB, "MemAvailable"},
        RoomCase{"cgroupOverItsLimit",
                 with({{"proc/self/cgroup", "0::/user/session\n"},
                       {kV2 + "memory.max", "1000\n"},
                       {kV2 + "memory.current", "2000\n"}}),
                 {}, 0, "cgroup memory.max"},
        RoomCase{"leastOfAll",
                 with({{"proc/self/cgroup", "0::/user/session\n"},
                       {kV2 + "memory.max", "20000000\n"},
                       {kV2 + "memory.current", "0\n"}}),
                 {100 * kMiB, 5 * kMiB}, 4 * kMiB, "RLIMIT_DATA"}),
    [](const testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.name); });

// A container's mount shows its own cgroup as the top: the path
// /proc/self/cgroup gives is read from there.
TEST(MemoryRoomMounts, AContainersOwnCgroupIsTheMountsTop)
{
    std::string folder = (fs::temp_directory_path() / "memoryroom-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const fs::path root = folder;
    const auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    write("proc/self/mountinfo",
          "30 20 0:26 /docker/abc /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n");
    // The mount's root field is /docker/abc as well, so nothing of this path remains below the
    // mount point and the files sit in sys/fs/cgroup itself.
    write("proc/self/cgroup", "0::/docker/abc\n");
    write("sys/fs/cgroup/memory.max", "3000000\n");
    write("sys/fs/cgroup/memory.current", "1000000\n");
    const std::optional<MemoryRoom::Limit> limit = MemoryRoom::read(root, {});
    // Comes before the assertions, because a failing ASSERT_TRUE returns at once and would leave
    // the folder behind.
    fs::remove_all(root);
    ASSERT_TRUE(limit);
    EXPECT_EQ(limit->bytes, 2000000u);
    EXPECT_EQ(limit->source, "cgroup memory.max");
}

TEST(MemoryRoomShortage, NamesTheBytesNeededOrNothing)
{
    ASSERT_TRUE(MemoryRoom::now()) << "this machine has /proc/meminfo";
    EXPECT_EQ(MemoryRoom::shortage(0, "nothing"), std::nullopt);
    // More than any machine has.
    constexpr std::uint64_t kHuge = std::uint64_t{1} << 62;
    // 2^62 bytes divided by 2^30 is 2^32, the 4294967296.0 GiB in the text expected below.
    const std::optional<std::string> refused = MemoryRoom::shortage(kHuge, "it");
    ASSERT_TRUE(refused);
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // so. The figure after it depends on the machine, so only the words around it are compared.
    EXPECT_EQ(refused->rfind("it needs " + std::to_string(kHuge) + " bytes (4294967296.0 GiB), "
                             "more than the ",
                             0),
              0u)
        << *refused;
    EXPECT_NE(refused->find(" this process can have ("), std::string::npos) << *refused;
}

} // namespace
