#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// How much more memory this process can take. A result too large for it
// is refused with the numbers before it is allocated: otherwise the
// allocation either fails with a bare std::bad_alloc or, overcommitted,
// succeeds and has the kernel kill the process once its pages are filled.
class MemoryRoom {
public:
    struct Limit {
        std::uint64_t bytes = 0;
        std::string source; // what sets it, for the message
    };

    // The process's address-space and data-segment limits; nothing where
    // unlimited.
    struct ResourceLimits {
        std::optional<std::uint64_t> addressSpace;
        std::optional<std::uint64_t> data;
    };

    // The least of: the address-space and data-segment limits (RLIMIT_AS,
    // RLIMIT_DATA) over what the process has of them now, its cgroup's
    // memory limit over the cgroup's usage (the cgroup's and each parent's),
    // and the system's MemAvailable. Nothing when none can be read.
    static std::optional<Limit> now();
    // The same from the files under `root` (/proc, the cgroup mounts) and
    // the limits given.
    static std::optional<Limit> read(const std::filesystem::path& root,
                                     const ResourceLimits& limits);

    // Why `bytes` more do not fit, naming `what` needs them and how much
    // the process can have; nothing when they fit.
    static std::optional<std::string> shortage(std::uint64_t bytes, const std::string& what);
};
