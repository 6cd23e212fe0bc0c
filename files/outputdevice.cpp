#include "outputdevice.h"

#include "interruption.h"

#include <QFileDevice>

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

OutputDevice::OutputDevice(QFileDevice& target, bool fresh, Making make)
    : target_(target), fresh_(fresh), make_(std::move(make))
{
}

bool OutputDevice::open(OpenMode mode)
{
    struct stat status {};
    mayWait_ = target_.isOpen() && ::fstat(target_.handle(), &status) == 0
               && !S_ISREG(status.st_mode);
    return QIODevice::open(mode);
}

bool OutputDevice::isSequential() const
{
    // A new file is a regular one, also before it is made: an encoder asks
    // before its first write whether it may seek back.
    return !fresh_ && target_.isSequential();
}

bool OutputDevice::seek(qint64 pos)
{
    if (!ready())
        return false;
    if (::lseek(target_.handle(), pos, SEEK_SET) < 0)
        return fail(errno);
    return QIODevice::seek(pos);
}

qint64 OutputDevice::readData(char*, qint64)
{
    return -1;
}

// Written with write() itself: Qt's files go on waiting through a signal,
// and a stop request must end a write to a pipe that nobody reads.
qint64 OutputDevice::writeData(const char* data, qint64 size)
{
    if (failed())
        return -1;
    if (Interruption::requested()) {
        refuseInterrupted();
        return -1;
    }
    if (!ready())
        return -1;
    // A file system close to full takes the start of a write and refuses the
    // rest: only the second attempt says why.
    qint64 done = 0;
    while (done < size) {
        if (mayWait_ && !waitForRoom())
            return -1;
        // No more than a pipe with room takes without waiting.
        const qint64 part = mayWait_ ? std::min<qint64>(size - done, PIPE_BUF) : size - done;
        const ssize_t written = Interruption::stoppable(
            [&] { return ::write(target_.handle(), data + done, static_cast<size_t>(part)); });
        if (written < 0 && errno == EINTR) {
            refuseInterrupted();
            return -1;
        }
        // A target left non-blocking by whoever shares it takes more later.
        if (written < 0 && errno == EAGAIN && mayWait_)
            continue;
        if (written <= 0) {
            fail(written < 0 ? errno : 0);
            return -1;
        }
        done += written;
    }
    extent_ = std::max(extent_, (isSequential() ? extent_ : pos()) + size);
    return size;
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
    const int handle = target_.handle();
    if (Interruption::restarted([handle] { return ::fsync(handle); }) != 0 && errno != EINVAL
        && errno != EROFS && errno != ENOTSUP)
        return fail(errno);
    struct stat status {};
    if (::fstat(handle, &status) != 0)
        return fail(errno);
    if (status.st_size != extent_)
        return fail(QStringLiteral("%1 of its %2 bytes reached the disk")
                        .arg(status.st_size)
                        .arg(extent_));
    return true;
}

bool OutputDevice::ready()
{
    if (target_.isOpen())
        return true;
    const QString problem = make_ ? make_() : QString();
    if (target_.isOpen())
        return true;
    return fail(problem.isEmpty() ? QStringLiteral("Unknown error") : problem);
}

bool OutputDevice::waitForRoom()
{
    pollfd target{target_.handle(), POLLOUT, 0};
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
    return fail(error != 0 ? qt_error_string(error) : QStringLiteral("Unknown error"));
}

bool OutputDevice::fail(const QString& reason)
{
    if (reason_.isEmpty()) {
        reason_ = reason;
        setErrorString(reason);
    }
    return false;
}

bool OutputDevice::refuseInterrupted()
{
    interrupted_ = true;
    return fail(QStringLiteral("interrupted"));
}
