#include "replacingfile.h"

#include "interruption.h"

#include "systemerror.h"

#include <cerrno>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tries before a clash of random names is taken for a failure.
constexpr int kNameTries = 100;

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
    if (handle_ >= 0)
        return true;
    if (!pending_)
        return false;
    pending_ = false;
    int handle = -1;
    for (int k = 0; handle < 0 && k < kNameTries; ++k) {
        const std::string name = temporaryName();
        // Until the old file's permissions are copied, nobody else may read.
        handle = Interruption::restarted([&name, this] {
            return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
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
        ::close(handle);
        cancel();
        return fail(error);
    }
    handle_ = handle;
    return true;
}

bool ReplacingFile::giveName()
{
    if (!make())
        return false;
    // rename() moves a name: the nameless file is given one beside the
    // target first.
    const std::string handle = "/proc/self/fd/" + std::to_string(handle_);
    for (int k = 0; !temporary_ && k < kNameTries; ++k) {
        const std::string name = temporaryName();
        if (Interruption::restarted([&] {
                return ::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, name.c_str(),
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
    closeFile();
    if (Interruption::restarted([this] { return ::rename(temporary_->c_str(), target_.data()); })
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
    closeFile();
    if (temporary_) {
        Interruption::restarted([this] { return ::unlink(temporary_->c_str()); });
        temporary_.reset();
    }
}

std::string ReplacingFile::errorString() const
{
    return problem_.empty() ? std::string("Unknown error") : problem_;
}

void ReplacingFile::closeFile()
{
    if (handle_ >= 0)
        ::close(handle_);
    handle_ = -1;
}

bool ReplacingFile::fail(int error)
{
    problem_ = SystemError::text(error);
    return false;
}

std::string ReplacingFile::temporaryName() const
{
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // In the target's folder, so that renaming it is atomic, and short, so
    // that it fits wherever the target's own name fits.
    const std::string& target = target_.bytes();
    const std::size_t slash = target.rfind('/');
    std::string name = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1))
                       + ".orbelle-";
    // Each thread its own generator, seeded by the system's randomness.
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> letter(0, int(sizeof kLetters) - 2);
    for (int k = 0; k < 6; ++k)
        name += kLetters[letter(random)];
    return name;
}
