/*
 * Answers questions about a path held as raw bytes. folder(), lastPart(), suffix() and filePath()
 * work on the text alone, without looking at the disk, while the file checks ask the system anew
 * on each call. linksFollowed() joins the two, reading one link at a time and rebuilding the path
 * with folder() and filePath().
 */
#include "filename.h"

#include "surrogateescape.h"

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// stat() follows links, so a link to nothing counts as absent, as does a path whose folders may
// not be searched.
bool statusOf(const std::string& path, struct stat& status)
{
    return ::stat(path.c_str(), &status) == 0;
}

// The text of a symbolic link; none when the path is not one.
std::optional<std::string> linkText(const std::string& path)
{
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return std::nullopt;
        // A text that fills the buffer may have been cut short.
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        // A 300-byte text fills the first 256 bytes, so it is read again with 512 and then cut to
        // 300.
        target.resize(target.size() * 2);
    }
}

} // namespace

std::string FileName::readable() const
{
    return SurrogateEscape::readableBytes(bytes_);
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
    // "a/b" gives "a", "/b" gives "/", and "a/b/" gives "a/b", as its last part is empty.
    const std::size_t slash = bytes_.rfind('/');
    if (slash == std::string::npos)
        return fromBytes(".");
    return fromBytes(slash == 0 ? std::string("/") : bytes_.substr(0, slash));
}

std::string FileName::lastPart() const
{
    const std::size_t slash = bytes_.rfind('/');
    return slash == std::string::npos ? bytes_ : bytes_.substr(slash + 1);
}

std::string FileName::suffix() const
{
    const std::string name = lastPart();
    // Searched in the last part only, so "a.d/b" has no suffix; ".PNG" gives "png".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string suffix = name.substr(dot + 1);
    for (char& c : suffix)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return suffix;
}

FileName FileName::filePath(std::string_view name) const
{
    std::string path = bytes_;
    if (path.empty() || path.back() != '/')
        path += '/';
    path.append(name);
    return fromBytes(std::move(path));
}

FileName FileName::linksFollowed() const
{
    // Bounds a loop of links: after 40 steps the path reached is returned, though it may still be
    // a link.
    constexpr int kMaxLinks = 40;
    FileName file = *this;
    for (int k = 0; k < kMaxLinks; ++k) {
        const std::optional<std::string> target = linkText(file.bytes_);
        if (!target)
            break;
        // A relative link is read from the folder it is in, as the file
        // system reads it: "sub/.." stays for the file system to resolve.
        file = !target->empty() && target->front() == '/' ? fromBytes(*target)
                                                          : file.folder().filePath(*target);
    }
    return file;
}

std::optional<FileName> FileName::canonical() const
{
    // Given no buffer, realpath() allocates the result, which free() has to release.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(data(), nullptr),
                                                               &std::free);
    if (!resolved)
        return std::nullopt;
    return fromBytes(std::string(resolved.get()));
}

FileName FileName::absolute() const
{
    if (!bytes_.empty() && bytes_.front() == '/')
        return *this;
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    // Only joined, so "a/../b" keeps its ".."; if the working folder cannot be told, the path
    // comes back still relative.
    return folder ? fromBytes(std::string(folder.get())).filePath(bytes_) : *this;
}
