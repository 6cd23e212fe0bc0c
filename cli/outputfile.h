#pragma once

#include <QSaveFile>
#include <QString>

// A file the tool writes: opened before the work starts, so that a path
// that cannot be written is reported at once, and written to a temporary
// file beside the target that only commit() renames into place. Destroyed
// uncommitted, it leaves the target as it was.
class OutputFile {
public:
    explicit OutputFile(const QString& path);

    // False, with error() set, when the file cannot be created.
    bool open();
    QIODevice& device() { return file_; }
    // False, with error() set, when writing or renaming failed.
    bool commit();

    const QString& path() const { return path_; }
    // "cannot write 'path': reason".
    QString error() const;

private:
    QString path_;
    QSaveFile file_;
};
