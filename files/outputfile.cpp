#include "outputfile.h"

#include "interruption.h"
#include "standardstreams.h"
#include "systemerror.h"
#include "wholenumber.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The descriptor a name stands for when it names one of this process's own
// open files ("-" and /dev/stdout, /dev/fd/3, /proc/self/fd/1), else -1.
// Such a name is written through the descriptor the tool was given, in place: a
// redirection's file must keep what it held (`>> log`) and what the shell
// writes after the tool, which replacing it by a new file would lose.
int ownDescriptor(const std::string& name)
{
    if (name == "-" || name == "/dev/stdout")
        return STDOUT_FILENO;
    if (name == "/dev/stderr")
        return STDERR_FILENO;
    for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::optional<int> handle = WholeNumber::read(std::string_view(name).substr(prefix.size()));
        return handle && *handle >= 0 ? *handle : -1;
    }
    return -1;
}

} // namespace

bool OutputFile::isStandardOutput(const std::string& path)
{
    return ownDescriptor(path) == STDOUT_FILENO;
}

OutputFile::OutputFile(std::string path)
    : path_(std::move(path)), name_(path_), ownHandle_(ownDescriptor(name_.bytes())),
      direct_(ownHandle_ >= 0
              || (name_.exists() && !name_.isRegularFile() && !name_.isFolder())),
      file_(name_.linksFollowed()),
      device_([this] { return direct_ ? directHandle_ : file_.handle(); }, !direct_,
              direct_ ? OutputDevice::Making()
                      : [this] { return file_.make() ? std::string() : file_.errorString(); })
{
}

OutputFile::~OutputFile()
{
    closeDirect();
}

bool OutputFile::open()
{
    if (name_.isFolder()) {
        problem_ = "it is a folder";
        return false;
    }
    // Found before the run, not by the rename after it.
    if (path_.empty()) {
        problem_ = "the file name is empty";
        return false;
    }
    // Unbuffered: a write that the file system refuses fails then, in the
    // device's hands, not in a last flush that nobody checks.
    if (direct_) {
        if (ownHandle_ == STDOUT_FILENO && StandardStreams::outputClosed()) {
            problem_ = "it is closed";
            return false;
        }
        // Opening a FIFO waits for a reader, for ever if none comes: a stop
        // request ends the wait.
        const int handle =
            ownHandle_ >= 0 ? ::fcntl(ownHandle_, F_DUPFD_CLOEXEC, 0)
                            : Interruption::stoppable([this] {
                                  return ::open(name_.data(),
                                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
                              });
        if (handle < 0 && errno == EINTR)
            return refuseInterrupted();
        if (handle < 0) {
            problem_ = SystemError::text(errno);
            return false;
        }
        directHandle_ = handle;
    } else if (!file_.open()) {
        problem_ = file_.errorString();
        return false;
    }
    device_.open();
    return true;
}

bool OutputFile::write(const char* data, std::size_t size)
{
    return device_.write(data, size);
}

bool OutputFile::seek(std::int64_t position)
{
    return device_.seek(position);
}

std::int64_t OutputFile::position() const
{
    return device_.position();
}

bool OutputFile::isSequential() const
{
    return device_.isSequential();
}

void OutputFile::closeDirect()
{
    if (directHandle_ >= 0)
        ::close(directHandle_);
    directHandle_ = -1;
}

bool OutputFile::failed() const
{
    return device_.failed() || !problem_.empty();
}

bool OutputFile::commit()
{
    if (!settle())
        return false;
    if (Interruption::requested())
        return refuseInterrupted();
    return replace();
}

std::unique_ptr<OutputFile> OutputFile::forPath(const std::optional<std::string>& path)
{
    return path ? std::make_unique<OutputFile>(*path) : nullptr;
}

OutputFile* OutputFile::openAll(const std::vector<OutputFile*>& files)
{
    for (OutputFile* file : files)
        if (file && !file->open())
            return file;
    return nullptr;
}

OutputFile* OutputFile::commitAll(const std::vector<OutputFile*>& files)
{
    const auto discardAll = [&files] {
        for (OutputFile* file : files)
            if (file)
                file->discard();
    };
    // Nothing is renamed into place before every output, devices too, is
    // known to hold all its bytes: a full disk leaves no target replaced
    // beside one that failed.
    for (OutputFile* file : files)
        if (file && !file->settle()) {
            discardAll();
            return file;
        }
    if (Interruption::requested()) {
        OutputFile* first = nullptr;
        for (OutputFile* file : files)
            if (file) {
                file->refuseInterrupted();
                first = first ? first : file;
            }
        return first;
    }
    // Every new file gets its name beside its target before any is renamed:
    // a folder without room for one more name fails here, not halfway.
    for (OutputFile* file : files)
        if (file && !file->giveName()) {
            discardAll();
            return file;
        }
    for (OutputFile* file : files)
        if (file && !file->replace()) {
            discardAll();
            return file;
        }
    return nullptr;
}

bool OutputFile::giveName()
{
    if (direct_)
        return true;
    if (!file_.giveName()) {
        problem_ = file_.errorString();
        return false;
    }
    return true;
}

bool OutputFile::stopRequested() const
{
    return Interruption::requested();
}

bool OutputFile::interrupted() const
{
    return interrupted_ || device_.interrupted();
}

std::string OutputFile::error() const
{
    const std::string reason = !problem_.empty()  ? problem_
                               : device_.failed() ? device_.reason()
                               : direct_          ? std::string("Unknown error")
                                                  : file_.errorString();
    if (name_.bytes() == "-")
        return StandardStreams::outputError(reason);
    return "cannot write '" + name_.readable() + "': " + reason;
}

bool OutputFile::settle()
{
    if (device_.settle())
        return true;
    discard();
    return false;
}

bool OutputFile::replace()
{
    if (direct_) {
        closeDirect();
        return true;
    }
    if (!file_.isOpen())
        return false;
    if (!file_.commit()) {
        problem_ = file_.errorString();
        return false;
    }
    return true;
}

void OutputFile::discard()
{
    device_.close();
    if (direct_) {
        closeDirect();
    } else {
        file_.cancel();
    }
}

bool OutputFile::refuseInterrupted()
{
    interrupted_ = true;
    if (problem_.empty() && !device_.failed())
        problem_ = "interrupted";
    discard();
    return false;
}
