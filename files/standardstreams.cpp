#include "standardstreams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Whether the tool was started with its standard output closed; set once,
// before anything else runs.
bool closedAtStart = false;

} // namespace

void StandardStreams::hold()
{
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Read-only: a write to it fails (EBADF), as to the closed stream.
        const int standIn = ::open("/dev/null", O_RDONLY);
        if (standIn >= 0 && standIn != stream) {
            ::dup2(standIn, stream);
            ::close(standIn);
        }
        if (stream == STDOUT_FILENO)
            closedAtStart = true;
    }
}

bool StandardStreams::outputClosed()
{
    return closedAtStart;
}

std::string StandardStreams::outputError(const std::string& reason)
{
    return "cannot write the standard output: " + (closedAtStart ? std::string("it is closed") : reason);
}
