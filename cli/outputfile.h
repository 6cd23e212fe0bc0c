#pragma once

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <initializer_list>

// A file the tool writes: opened before the work starts, so that a path
// that cannot be written is reported at once, and written to a temporary
// file beside the target that only commit() renames into place. Destroyed
// uncommitted, it leaves the target as it was.
//
// A target that exists and is not a regular file (/dev/stdout, /dev/null,
// a pipe) cannot be replaced by renaming; it is written directly, and a
// failed write is still an error.
class OutputFile {
public:
    explicit OutputFile(const QString& path);

    // False, with error() set, when the file cannot be created.
    bool open();
    QIODevice& device();
    // False, with error() set, when writing or renaming failed.
    bool commit();

    // Commits every file given (null ones skipped), devices first, for a
    // full device fails only when flushed: the failed file, else null. A
    // file renamed into place before a later one failed stays written.
    static OutputFile* commitAll(std::initializer_list<OutputFile*> files);

    const QString& path() const { return path_; }
    // "cannot write 'path': reason".
    QString error() const;

private:
    QString path_;
    bool direct_;
    QSaveFile file_;
    QFile directFile_;
    QString problem_;
};
