#include "filename.h"

#include "surrogateescape.h"

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool statusOf(const QByteArray& path, struct stat& status)
{
    return ::stat(path.constData(), &status) == 0;
}

// The text of a symbolic link; none when the path is not one.
std::optional<QByteArray> linkText(const QByteArray& path)
{
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(path.constData(), target.data(), target.size());
        if (length < 0)
            return std::nullopt;
        // A text that fills the buffer may have been cut short.
        if (length < target.size()) {
            target.truncate(length);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

} // namespace

FileName::FileName(const QString& text) : bytes_(SurrogateEscape::encode(text)) {}

FileName FileName::fromBytes(QByteArray bytes)
{
    FileName name;
    name.bytes_ = std::move(bytes);
    return name;
}

QString FileName::readable() const
{
    return SurrogateEscape::readable(SurrogateEscape::decode(bytes_));
}

bool FileName::exists() const
{
    struct stat status {};
    return statusOf(bytes_, status);
}

bool FileName::isFolder() const
{
    struct stat status {};
    return statusOf(bytes_, status) && S_ISDIR(status.st_mode);
}

bool FileName::isRegularFile() const
{
    struct stat status {};
    return statusOf(bytes_, status) && S_ISREG(status.st_mode);
}

FileName FileName::folder() const
{
    const qsizetype slash = bytes_.lastIndexOf('/');
    if (slash < 0)
        return fromBytes(".");
    return fromBytes(slash == 0 ? QByteArray("/") : bytes_.left(slash));
}

QByteArray FileName::lastPart() const
{
    return bytes_.mid(bytes_.lastIndexOf('/') + 1);
}

FileName FileName::filePath(QByteArrayView name) const
{
    QByteArray path = bytes_;
    if (!path.endsWith('/'))
        path.append('/');
    return fromBytes(path.append(name));
}

FileName FileName::linksFollowed() const
{
    constexpr int kMaxLinks = 40;
    FileName file = *this;
    for (int k = 0; k < kMaxLinks; ++k) {
        const std::optional<QByteArray> target = linkText(file.bytes_);
        if (!target)
            break;
        // A relative link is read from the folder it is in, as the file
        // system reads it: "sub/.." stays for the file system to resolve.
        file = target->startsWith('/') ? fromBytes(*target) : file.folder().filePath(*target);
    }
    return file;
}

std::optional<FileName> FileName::canonical() const
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(data(), nullptr),
                                                               &std::free);
    if (!resolved)
        return std::nullopt;
    return fromBytes(QByteArray(resolved.get()));
}

FileName FileName::absolute() const
{
    if (bytes_.startsWith('/'))
        return *this;
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? fromBytes(QByteArray(folder.get())).filePath(bytes_) : *this;
}
