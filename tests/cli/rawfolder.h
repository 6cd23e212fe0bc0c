#pragma once

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// A fresh temporary folder worked on by the bytes of its names, which need
// not be UTF-8: Qt's file classes would re-encode them. Removed with all it
// holds when it goes.
class RawFolder {
public:
    RawFolder()
    {
        QByteArray name = "/tmp/orbelle-names-XXXXXX";
        if (::mkdtemp(name.data()))
            path_ = name;
    }
    ~RawFolder()
    {
        const auto remove = [](const char* path, const struct stat*, int, struct FTW*) {
            return ::remove(path);
        };
        if (!path_.isEmpty())
            ::nftw(path_.constData(), remove, 16, FTW_DEPTH | FTW_PHYS);
    }
    RawFolder(const RawFolder&) = delete;
    RawFolder& operator=(const RawFolder&) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    const QByteArray& path() const { return path_; }
    QByteArray filePath(const QByteArray& name) const { return path_ + '/' + name; }

    bool makeFolder(const QByteArray& name) const
    {
        return ::mkdir(filePath(name).constData(), 0755) == 0;
    }
    bool makeLink(const QByteArray& name, const QByteArray& target) const
    {
        return ::symlink(target.constData(), filePath(name).constData()) == 0;
    }
    bool write(const QByteArray& name, const QByteArray& bytes, mode_t mode = 0644) const
    {
        const int file = ::open(filePath(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, mode);
        if (file < 0)
            return false;
        const bool written = ::write(file, bytes.constData(), bytes.size()) == bytes.size();
        return ::close(file) == 0 && written;
    }
    // None when there is no such file.
    std::optional<QByteArray> read(const QByteArray& name) const
    {
        const int file = ::open(filePath(name).constData(), O_RDONLY);
        if (file < 0)
            return std::nullopt;
        QByteArray bytes;
        char block[65536];
        ssize_t length = 0;
        while ((length = ::read(file, block, sizeof block)) > 0)
            bytes.append(block, length);
        ::close(file);
        return length == 0 ? std::optional(bytes) : std::nullopt;
    }
    // The names in a folder of it ("" for itself), as the file system
    // holds them, in byte order; none when there is no such folder.
    std::optional<QList<QByteArray>> entries(const QByteArray& folder = {}) const
    {
        DIR* dir = ::opendir((folder.isEmpty() ? path_ : filePath(folder)).constData());
        if (!dir)
            return std::nullopt;
        QList<QByteArray> names;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    QByteArray path_;
};
