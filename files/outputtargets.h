#pragma once

#include "filename.h"

#include <set>
#include <string>

// The files a command's outputs write, each known by the one name every
// spelling of it comes down to, so that two outputs never write one file
// and lose the first: "x.png", "./x.png", a symbolic link to it or to its
// folder all name the same file, and "-" is the standard output as
// /dev/stdout is. Names are compared by their bytes: two names that differ
// only in bytes that are not UTF-8 are two files.
class OutputTargets {
public:
    // Adds the file a path writes; false when an output added before
    // writes the same file.
    // `path`: the name's bytes, as typed.
    bool add(const std::string& path);
    bool isEmpty() const { return files_.empty(); }

    // The file a path writes: its symbolic links followed, as writing
    // follows them, to the canonical path of the file, or for a file not
    // yet there to the canonical path of its folder and its name.
    static FileName fileOf(const FileName& path);

private:
    std::set<std::string> files_;
};
