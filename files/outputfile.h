#pragma once

#include "filename.h"
#include "outputdevice.h"
#include "outputsink.h"
#include "replacingfile.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A file the tool writes: opened before the work starts, so that a path
// that cannot be written is reported at once, and written to a temporary
// file beside the target that only commit() renames into place, once every
// byte written is known to be on the file system. Destroyed uncommitted, or
// failed, it leaves the target as it was.
//
// A target that exists and is not a regular file (/dev/null, a pipe)
// cannot be replaced by renaming; it is written directly, and a failed
// write is still an error. So is one of the tool's own open files
// ("-", the standard output, and /dev/stdout, /dev/fd/N), through the
// descriptor it was given, even when that is a redirection to a regular
// file. Opening a FIFO waits for its reader, and writing to a pipe for
// room: a stop request ends either wait.
//
// Once the user has interrupted the tool, nothing more is committed and
// every write fails.
//
// The path reaches the file system as the bytes it was typed in, UTF-8 or
// not (see SurrogateEscape); messages show it readably.
class OutputFile final : public OutputSink {
public:
    // `path`: the name's bytes, as typed.
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False, with error() set, when the file cannot be created.
    bool open();
    bool write(const char* data, std::size_t size) override;
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    bool seek(std::int64_t position) override;
    std::int64_t position() const override;
    bool isSequential() const override;
    bool failed() const override;
    bool stopRequested() const override;
    // False, with error() set, when writing or renaming failed, or when
    // the tool was interrupted; the target is then as it was.
    bool commit();

    // Commits every file given (null ones skipped): each is flushed and
    // checked before any is renamed into place, so that a full disk leaves
    // every target as it was. Returns the file that failed, else null;
    // when the tool was interrupted, none is committed and the first file
    // is returned, with interrupted() set.
    static OutputFile* commitAll(const std::vector<OutputFile*>& files);
    // The output a command line names, or null when it names none.
    static std::unique_ptr<OutputFile> forPath(const std::optional<std::string>& path);
    // Opens every output given (nulls are skipped) before any work, so
    // that an unwritable path costs no run; returns the first that cannot
    // be opened, with error() set (and interrupted(), when a stop request
    // ended its wait for a reader), else null.
    static OutputFile* openAll(const std::vector<OutputFile*>& files);
    // Whether a name stands for the tool's standard output: "-",
    // /dev/stdout, /dev/fd/1 or /proc/self/fd/1.
    static bool isStandardOutput(const std::string& path);

    // Whether the failure was the user's interruption rather than the file
    // system's.
    bool interrupted() const;

    const std::string& path() const { return path_; }
    // "cannot write 'path': reason", or "cannot write the standard output:
    // reason" for "-".
    std::string error() const;

private:
    // Everything written is on the file system; the file is still to be
    // renamed into place.
    bool settle();
    bool giveName();
    bool replace();
    // Gives up the file: the temporary one is removed, the target kept.
    void discard();
    bool refuseInterrupted();

    void closeDirect();

    std::string path_;
    FileName name_;
    int ownHandle_; // the descriptor the name stands for, or -1
    bool direct_;
    ReplacingFile file_;
    int directHandle_ = -1;
    OutputDevice device_;
    bool interrupted_ = false;
    std::string problem_;
};
