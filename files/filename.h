#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// A path as the file system takes it: the exact bytes the user typed,
// UTF-8 or not. Qt's file classes re-encode a path and put U+FFFD where its
// bytes are not UTF-8, which names another file; every look at the file
// system here goes through the bytes instead.
class FileName {
public:
    // From text decoded by SurrogateEscape, such as a command-line argument.
    explicit FileName(const QString& text);
    static FileName fromBytes(QByteArray bytes);

    const QByteArray& bytes() const { return bytes_; }
    const char* data() const { return bytes_.constData(); }
    // For messages: U+FFFD for the bytes that are not UTF-8.
    QString readable() const;

    // What the path leads to, links followed; all false when nothing.
    bool exists() const;
    bool isFolder() const;
    bool isRegularFile() const;

    // The folder the last part of the path is in ("." when the path names
    // none), and that last part.
    FileName folder() const;
    QByteArray lastPart() const;
    // `name` inside this folder.
    FileName filePath(QByteArrayView name) const;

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
    FileName() = default;

    QByteArray bytes_;
};
