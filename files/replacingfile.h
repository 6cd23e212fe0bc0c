#pragma once

#include "filename.h"

#include <optional>
#include <string>
#include <sys/types.h>

// The new contents of a file, written beside it and put in its place only
// by commit(): until then, whatever becomes of the process, the target is
// as it was. The new file has no name while it is written where the file
// system allows (O_TMPFILE), so that not even a crash leaves it behind;
// elsewhere it has a temporary one next to the target, removed when the
// file is given up, and made only by make(), when the first bytes are
// ready, so that a process killed before then (during a long run) leaves
// nothing. Every call works on the target's bytes.
class ReplacingFile {
public:
    enum class Naming {
        namelessWherePossible,
        // A temporary name even where the file system could do without,
        // as on one that cannot.
        temporaryName,
    };

    // `target`: the file to write, its symbolic links already followed.
    explicit ReplacingFile(FileName target, Naming naming = Naming::namelessWherePossible);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Makes the new file, unbuffered, where it can have no name; elsewhere
    // only checks that it could be made. False, with errorString() set,
    // when it cannot be made or the target may not be replaced.
    bool open();
    // Opened, and neither committed nor given up.
    bool isOpen() const { return handle_ >= 0 || pending_; }
    // Makes the new file, with its temporary name, if open() left that to
    // be done; false, with errorString() set, when it cannot: the new file
    // is then given up.
    bool make();
    // The new file's descriptor, for writing, once made; -1 before.
    int handle() const { return handle_; }
    // Gives the new file a temporary name beside the target, if it has
    // none yet: the step of commit() that can fail for want of room in the
    // folder, so that several files can all take it before any is renamed.
    // False, with errorString() set, when it cannot: the new file is then
    // gone.
    bool giveName();
    // Renames the new file into the target's place; false, with
    // errorString() set, when it cannot: the new file is then gone.
    bool commit();
    // Gives up the new file; the target stays as it was.
    void cancel();

    std::string errorString() const;

private:
    bool fail(int error);
    // Takes on a handle of the new file.
    bool adopt(int handle);
    // The target's name with a random ending, in its folder.
    std::string temporaryName() const;
    void closeFile();

    FileName target_;
    Naming naming_;
    // Whether open() found a target to replace, and its permissions.
    bool replacing_ = false;
    mode_t mode_ = 0;
    // Open, the named file still to be made.
    bool pending_ = false;
    int handle_ = -1;
    // The new file's name, once it has one.
    std::optional<std::string> temporary_;
    std::string problem_;
};
