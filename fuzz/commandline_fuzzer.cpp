// libFuzzer entry: every input becomes an argument vector of orbelle-cli,
// which goes through the tool's own reading and checking of its command
// line, and nothing further: no run, no file. Any problem aborts, so that
// libFuzzer keeps the input.
#include "commandlineharness.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problems =
        checkArgumentBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problems.empty()) {
        std::fputs(problems.c_str(), stderr);
        std::abort();
    }
    return 0;
}
