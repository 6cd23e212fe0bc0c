/*
 * Works out how many more bytes the process can take by collecting several limits and keeping the
 * smallest. read() starts with nothing and passes the same optional through lower() for the
 * resource limits, the cgroups and MemAvailable in turn, so a source that cannot be read adds no
 * bound. now() points it at the live system, and shortage() turns its answer into a message.
 * Because the root folder and the limits are arguments, read() works on any tree of files laid out
 * like the system's own.
 */
#include "memoryroom.h"

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint64_t kKibibyte = 1024;

// On a tie the source found first keeps its name, as it takes a strictly smaller number to replace
// it.
void lower(std::optional<MemoryRoom::Limit>& least, std::uint64_t bytes, const char* source)
{
    if (!least || bytes < least->bytes)
        least = MemoryRoom::Limit{bytes, source};
}

// Stops at 0 where the usage is already past the limit; the unsigned subtraction would wrap to an
// enormous room.
std::uint64_t less(std::uint64_t limit, std::uint64_t used)
{
    return limit > used ? limit - used : 0;
}

// The number after `key` in a file of "Key: number kB" lines, in bytes.
std::optional<std::uint64_t> kibibytes(const std::filesystem::path& path, std::string_view key)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // The key carries its colon, so "VmSize:" cannot match a longer name. A line "VmSize: 2048
        // kB" gives 2048 × 1024 = 2097152 bytes.
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::istringstream number(line.substr(key.size()));
        std::uint64_t value = 0;
        if (number >> value)
            return value * kKibibyte;
    }
    return std::nullopt;
}

// A cgroup file's one number; nothing for "max", a missing file or text.
std::optional<std::uint64_t> number(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::uint64_t value = 0;
    if (file >> value)
        return value;
    return std::nullopt;
}

std::optional<std::uint64_t> resourceLimit(int resource)
{
    // The soft limit counts, being the one the kernel enforces. An unlimited or unreadable one
    // gives no bound.
    rlimit64 limit{};
    if (getrlimit64(resource, &limit) != 0 || limit.rlim_cur == RLIM64_INFINITY)
        return std::nullopt;
    return limit.rlim_cur;
}

struct CgroupMount {
    std::filesystem::path point;
    std::string root; // the cgroup the mount shows as its top
    bool unified = false;
};

std::vector<CgroupMount> memoryMounts(const std::filesystem::path& root)
{
    std::vector<CgroupMount> mounts;
    std::ifstream file(root / "proc/self/mountinfo");
    std::string line;
    while (std::getline(file, line)) {
        // id parent device root point options [optional…] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, device, top, point, options, field;
        fields >> id >> parent >> device >> top >> point >> options;
        // The optional fields vary in number, so they are skipped up to the lone "-" that ends
        // them.
        while (fields >> field && field != "-") {
        }
        std::string type, source, super;
        fields >> type >> source >> super;
        // Commas at both ends make the search match a whole option: "rw,memory" becomes
        // ",rw,memory,", in which ",memory," is found.
        const bool memory = ("," + super + ",").find(",memory,") != std::string::npos;
        if (type == "cgroup2" || (type == "cgroup" && memory))
            mounts.push_back({root / std::filesystem::path(point).relative_path(), top,
                              type == "cgroup2"});
    }
    return mounts;
}

// The room the cgroup at `path` of `mount` leaves, walking up to the
// mount's top: a parent's limit binds too.
void cgroupRoom(std::optional<MemoryRoom::Limit>& least, const CgroupMount& mount,
                std::string path)
{
    // A mount that shows a cgroup below the top (a container's own) has the
    // path from there.
    if (mount.root != "/") {
        if (path.compare(0, mount.root.size(), mount.root) != 0)
            return;
        // With a mount root of "/box", the path "/box/job" becomes "/job".
        path = path.substr(mount.root.size());
    }
    std::filesystem::path folder = mount.point / std::filesystem::path(path).relative_path();
    const char* limitFile = mount.unified ? "memory.max" : "memory.limit_in_bytes";
    const char* usedFile = mount.unified ? "memory.current" : "memory.usage_in_bytes";
    const char* source = mount.unified ? "cgroup memory.max" : "cgroup memory.limit_in_bytes";
    for (;;) {
        // v1's "no limit", the largest page-rounded number, leaves room
        // enough of itself.
        if (const std::optional<std::uint64_t> limit = number(folder / limitFile))
            lower(least, less(*limit, number(folder / usedFile).value_or(0)), source);
        // The second test ends the walk at a bare root, whose parent is itself.
        if (folder == mount.point || !folder.has_relative_path())
            break;
        folder = folder.parent_path();
    }
}

void cgroups(std::optional<MemoryRoom::Limit>& least, const std::filesystem::path& root)
{
    const std::vector<CgroupMount> mounts = memoryMounts(root);
    std::ifstream file(root / "proc/self/cgroup");
    std::string line;
    while (std::getline(file, line)) {
        // id:controllers:path; v2 has id 0 and no controllers.
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        // A line "0::/user" gives ",,", the mark of v2; "4:cpu,memory:/a" gives ",cpu,memory,", a
        // v1 line that names memory.
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        const bool unified = line.compare(0, first, "0") == 0 && controllers == ",,";
        const bool memory = controllers.find(",memory,") != std::string::npos;
        if (!unified && !memory)
            continue;
        // A v2 line is matched with v2 mounts and a v1 memory line with v1 mounts, as the two
        // kinds name their limit and usage files differently.
        for (const CgroupMount& mount : mounts)
            if (mount.unified == unified)
                cgroupRoom(least, mount, line.substr(second + 1));
    }
}

std::string sized(std::uint64_t bytes)
{
    std::ostringstream text;
    text.precision(1);
    // 1610612736 comes out as "1610612736 bytes (1.5 GiB)"; the precision of 1 leaves the whole
    // number alone.
    text << bytes << " bytes (" << std::fixed
         << static_cast<double>(bytes) / static_cast<double>(kKibibyte * kKibibyte * kKibibyte)
         << " GiB)";
    return text.str();
}

} // namespace

std::optional<MemoryRoom::Limit> MemoryRoom::now()
{
    return read("/", {resourceLimit(RLIMIT_AS), resourceLimit(RLIMIT_DATA)});
}

std::optional<MemoryRoom::Limit> MemoryRoom::read(const std::filesystem::path& root,
                                                  const ResourceLimits& limits)
{
    std::optional<Limit> least;
    const std::filesystem::path status = root / "proc/self/status";
    // Where the status file gives no such number, the usage counts as 0 and the whole limit is
    // taken as room.
    if (limits.addressSpace)
        lower(least, less(*limits.addressSpace, kibibytes(status, "VmSize:").value_or(0)),
              "RLIMIT_AS");
    if (limits.data)
        lower(least, less(*limits.data, kibibytes(status, "VmData:").value_or(0)), "RLIMIT_DATA");
    cgroups(least, root);
    if (const std::optional<std::uint64_t> available =
            kibibytes(root / "proc/meminfo", "MemAvailable:"))
        lower(least, *available, "MemAvailable");
    return least;
}

std::optional<std::string> MemoryRoom::shortage(std::uint64_t bytes, const std::string& what)
{
    const std::optional<Limit> limit = now();
    // With no bound known nothing is refused, and a need that equals the room exactly still fits.
    if (!limit || bytes <= limit->bytes)
        return std::nullopt;
    return what + " needs " + sized(bytes) + ", more than the " + sized(limit->bytes) +
           " this process can have (" + limit->source + ")";
}
