#include "replacingfile.h"

#include "interruption.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tries before a clash of random names is taken for a failure.
constexpr int kNameTries = 100;

// Closes a handle that no QFile took on.
void closeHandle(int handle)
{
    if (handle >= 0)
        ::close(handle);
}

} // namespace

ReplacingFile::ReplacingFile(FileName target, Naming naming)
    : target_(std::move(target)), naming_(naming)
{
}

ReplacingFile::~ReplacingFile()
{
    cancel();
}

bool ReplacingFile::open()
{
    cancel();
    problem_.clear();
    struct stat old {};
    replacing_ = ::stat(target_.data(), &old) == 0;
    // Renaming would get past a read-only file: it is refused, as writing
    // into it would be.
    if (replacing_ && ::access(target_.data(), W_OK) != 0)
        return fail(errno);
    mode_ = old.st_mode & 07777;
    // A nameless file needs /proc to be given its name at the end.
    if (naming_ == Naming::namelessWherePossible && ::access("/proc/self/fd", X_OK) == 0) {
        const int handle = Interruption::restarted([this] {
            return ::open(target_.folder().data(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                          replacing_ ? 0600 : 0666);
        });
        if (handle >= 0)
            return adopt(handle);
        // Other errors (no folder, no right to write there) are the
        // target's; these say the file system cannot make such a file.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(errno);
    }
    // A named file would outlive a process killed during the run: it is
    // made only once there is something to write. The folder is checked
    // now, so that a run is not wasted on a file it cannot take; through
    // "/.", so that a file that is no folder says so.
    if (::faccessat(AT_FDCWD, target_.folder().filePath(".").data(), W_OK | X_OK, AT_EACCESS)
        != 0)
        return fail(errno);
    pending_ = true;
    return true;
}

bool ReplacingFile::make()
{
    if (file_.isOpen())
        return true;
    if (!pending_)
        return false;
    pending_ = false;
    int handle = -1;
    for (int k = 0; handle < 0 && k < kNameTries; ++k) {
        const QByteArray name = temporaryName();
        // Until the old file's permissions are copied, nobody else may read.
        handle = Interruption::restarted([&name, this] {
            return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          replacing_ ? 0600 : 0666);
        });
        if (handle >= 0)
            temporary_ = name;
        else if (errno != EEXIST)
            return fail(errno);
    }
    if (handle < 0)
        return fail(EEXIST);
    return adopt(handle);
}

bool ReplacingFile::adopt(int handle)
{
    if (replacing_ && ::fchmod(handle, mode_) != 0) {
        const int error = errno;
        closeHandle(handle);
        cancel();
        return fail(error);
    }
    if (!file_.open(handle, QIODevice::WriteOnly | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        problem_ = file_.errorString();
        closeHandle(handle);
        cancel();
        return false;
    }
    return true;
}

bool ReplacingFile::giveName()
{
    if (!make())
        return false;
    // rename() moves a name: the nameless file is given one beside the
    // target first.
    const QByteArray handle = "/proc/self/fd/" + QByteArray::number(file_.handle());
    for (int k = 0; !temporary_ && k < kNameTries; ++k) {
        const QByteArray name = temporaryName();
        if (Interruption::restarted([&] {
                return ::linkat(AT_FDCWD, handle.constData(), AT_FDCWD, name.constData(),
                                AT_SYMLINK_FOLLOW);
            })
            == 0)
            temporary_ = name;
        else if (errno != EEXIST)
            break;
    }
    if (!temporary_) {
        const int error = errno;
        cancel();
        return fail(error);
    }
    return true;
}

bool ReplacingFile::commit()
{
    if (!giveName())
        return false;
    file_.close();
    if (Interruption::restarted([this] { return ::rename(temporary_->constData(), target_.data()); })
        != 0) {
        const int error = errno;
        cancel();
        return fail(error);
    }
    temporary_.reset();
    return true;
}

void ReplacingFile::cancel()
{
    pending_ = false;
    // A nameless file goes with its handle.
    file_.close();
    if (temporary_) {
        Interruption::restarted([this] { return ::unlink(temporary_->constData()); });
        temporary_.reset();
    }
}

QString ReplacingFile::errorString() const
{
    return problem_.isEmpty() ? file_.errorString() : problem_;
}

bool ReplacingFile::fail(int error)
{
    problem_ = qt_error_string(error);
    return false;
}

QByteArray ReplacingFile::temporaryName() const
{
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // In the target's folder, so that renaming it is atomic, and short, so
    // that it fits wherever the target's own name fits.
    const QByteArray& target = target_.bytes();
    QByteArray name = target.left(target.lastIndexOf('/') + 1) + ".orbelle-";
    for (int k = 0; k < 6; ++k)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return name;
}
