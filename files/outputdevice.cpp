#include "outputdevice.h"

#include "interruption.h"
#include "systemerror.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often a write that waits for room looks at the interruption again:
// the signal breaks off a wait in the main thread only.
constexpr int kLookMilliseconds = 100;

} // namespace

OutputDevice::OutputDevice(Handle handle, bool fresh, Making make)
    : handle_(std::move(handle)), fresh_(fresh), make_(std::move(make))
{
}

void OutputDevice::open()
{
    struct stat status {};
    const int handle = handle_();
    const bool known = handle >= 0 && ::fstat(handle, &status) == 0;
    mayWait_ = known && !S_ISREG(status.st_mode);
    // A file, a folder or a disk can be sought on; anything else only
    // written on.
    sequentialTarget_ = !known
                        || !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)
                             || S_ISBLK(status.st_mode));
    position_ = 0;
    open_ = true;
}

void OutputDevice::close()
{
    open_ = false;
}

bool OutputDevice::isSequential() const
{
    // A new file is a regular one, also before it is made: an encoder asks
    // before its first write whether it may seek back.
    return !fresh_ && sequentialTarget_;
}

bool OutputDevice::seek(std::int64_t position)
{
    if (!open_ || !ready())
        return false;
    if (::lseek(handle_(), position, SEEK_SET) < 0)
        return fail(errno);
    position_ = position;
    return true;
}

// Written with write() itself, so that a stop request ends a write to a
// pipe that nobody reads.
bool OutputDevice::write(const char* data, std::size_t size)
{
    if (!open_ || failed())
        return false;
    if (Interruption::requested())
        return refuseInterrupted();
    if (!ready())
        return false;
    // A file system close to full takes the start of a write and refuses the
    // rest: only the second attempt says why.
    std::size_t done = 0;
    while (done < size) {
        if (mayWait_ && !waitForRoom())
            return false;
        // No more than a pipe with room takes without waiting.
        const std::size_t part = mayWait_ ? std::min<std::size_t>(size - done, PIPE_BUF) : size - done;
        const int handle = handle_();
        const ssize_t written =
            Interruption::stoppable([&] { return ::write(handle, data + done, part); });
        if (written < 0 && errno == EINTR)
            return refuseInterrupted();
        // A target left non-blocking by whoever shares it takes more later.
        if (written < 0 && errno == EAGAIN && mayWait_)
            continue;
        if (written <= 0)
            return fail(written < 0 ? errno : 0);
        done += static_cast<std::size_t>(written);
    }
    const auto length = static_cast<std::int64_t>(size);
    extent_ = std::max(extent_, (isSequential() ? extent_ : position_) + length);
    if (!isSequential())
        position_ += length;
    return true;
}

bool OutputDevice::settle()
{
    if (failed() || !ready())
        return false;
    if (!fresh_)
        return true;
    // A file system may only report a full disk when the data is synced
    // (NFS, quotas, delayed allocation). One that cannot sync at all says
    // EINVAL or EROFS: nothing to report then.
    const int handle = handle_();
    if (Interruption::restarted([handle] { return ::fsync(handle); }) != 0 && errno != EINVAL
        && errno != EROFS && errno != ENOTSUP)
        return fail(errno);
    struct stat status {};
    if (::fstat(handle, &status) != 0)
        return fail(errno);
    if (status.st_size != extent_)
        return fail(std::to_string(status.st_size) + " of its " + std::to_string(extent_)
                    + " bytes reached the disk");
    return true;
}

bool OutputDevice::ready()
{
    if (handle_() >= 0)
        return true;
    const std::string problem = make_ ? make_() : std::string();
    if (handle_() >= 0)
        return true;
    return fail(problem.empty() ? std::string("Unknown error") : problem);
}

bool OutputDevice::waitForRoom()
{
    pollfd target{handle_(), POLLOUT, 0};
    for (;;) {
        if (Interruption::requested())
            return refuseInterrupted();
        const int polled = ::poll(&target, 1, kLookMilliseconds);
        // Room, or a fault that the write itself tells.
        if (polled > 0 || (polled < 0 && errno != EINTR))
            return true;
    }
}

bool OutputDevice::fail(int error)
{
    return fail(error != 0 ? SystemError::text(error) : std::string("Unknown error"));
}

bool OutputDevice::fail(const std::string& reason)
{
    if (reason_.empty())
        reason_ = reason;
    return false;
}

bool OutputDevice::refuseInterrupted()
{
    interrupted_ = true;
    return fail(std::string("interrupted"));
}
