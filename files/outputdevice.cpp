#include "outputdevice.h"

#include "interruption.h"

#include <QFileDevice>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

OutputDevice::OutputDevice(QFileDevice& target, bool fresh) : target_(target), fresh_(fresh) {}

bool OutputDevice::isSequential() const
{
    return target_.isSequential();
}

bool OutputDevice::seek(qint64 pos)
{
    if (!target_.seek(pos))
        return fail(errno);
    return QIODevice::seek(pos);
}

qint64 OutputDevice::readData(char*, qint64)
{
    return -1;
}

qint64 OutputDevice::writeData(const char* data, qint64 size)
{
    if (failed())
        return -1;
    if (Interruption::requested()) {
        interrupted_ = true;
        fail(QStringLiteral("interrupted"));
        return -1;
    }
    // A file system close to full takes the start of a write and refuses the
    // rest: only the second attempt says why.
    qint64 done = 0;
    while (done < size) {
        errno = 0;
        const qint64 written = target_.write(data + done, size - done);
        if (written <= 0) {
            fail(errno);
            return -1;
        }
        done += written;
    }
    extent_ = std::max(extent_, (isSequential() ? extent_ : pos()) + size);
    return size;
}

bool OutputDevice::settle()
{
    if (failed())
        return false;
    errno = 0;
    if (!target_.flush() || target_.error() != QFileDevice::NoError)
        return fail(errno);
    if (!fresh_)
        return true;
    // A file system may only report a full disk when the data is synced
    // (NFS, quotas, delayed allocation). One that cannot sync at all says
    // EINVAL or EROFS: nothing to report then.
    const int handle = target_.handle();
    if (::fsync(handle) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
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

bool OutputDevice::fail(int error)
{
    QString reason = target_.errorString();
    if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && error != 0)
        reason = QString::fromLocal8Bit(std::strerror(error));
    return fail(reason.isEmpty() ? QStringLiteral("Unknown error") : reason);
}

bool OutputDevice::fail(const QString& reason)
{
    if (reason_.isEmpty()) {
        reason_ = reason;
        setErrorString(reason);
    }
    return false;
}
