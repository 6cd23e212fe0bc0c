#pragma once

#include <optional>
#include <string>
#include <string_view>

// A path as the file system takes it: the exact bytes the user typed,
// UTF-8 or not. Every look at the file system goes through the bytes, so
// that a name that is not UTF-8 names the file it was typed for.
class FileName {
public:
    explicit FileName(std::string bytes) : bytes_(std::move(bytes)) {}
    static FileName fromBytes(std::string bytes) { return FileName(std::move(bytes)); }

    const std::string& bytes() const { return bytes_; }
    const char* data() const { return bytes_.c_str(); }
    // For messages: U+FFFD for the bytes that are not UTF-8.
    std::string readable() const;

    // What the path leads to, links followed; all false when nothing.
    bool exists() const;
    bool isFolder() const;
    bool isRegularFile() const;

    // The folder the last part of the path is in ("." when the path names
    // none), and that last part.
    FileName folder() const;
    std::string lastPart() const;
    // What follows the last '.' of the last part, in lower case, as a
    // format is told by it; empty when there is none.
    std::string suffix() const;
    // `name` inside this folder.
    FileName filePath(std::string_view name) const;

    // The file that writing to the path reaches: the symbolic links at its
    // end followed, to a file not there yet included. A loop of links ends
    // somewhere.
    FileName linksFollowed() const;
    // The one path of what the path leads to (realpath()); none when it
    // leads to nothing.
    std::optional<FileName> canonical() const;
    // The path from the root, the working folder's when it is relative.
    FileName absolute() const;

private:
    std::string bytes_;
};
