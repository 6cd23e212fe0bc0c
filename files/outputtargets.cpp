#include "outputtargets.h"

bool OutputTargets::add(const std::string& path)
{
    return files_.insert(fileOf(FileName(path)).bytes()).second;
}

FileName OutputTargets::fileOf(const FileName& path)
{
    // "-" writes the standard output, the file /dev/stdout names.
    if (path.bytes() == "-")
        return fileOf(FileName::fromBytes("/dev/stdout"));
    // Writing follows links the way OutputFile does, a link whose target is
    // not there yet included.
    const FileName file = path.linksFollowed();
    if (file.exists())
        if (const std::optional<FileName> canonical = file.canonical())
            return *canonical;
    // The folder as written, not cleaned of "sub/.." by its letters, where
    // the file system goes through the link "sub".
    if (const std::optional<FileName> folder = file.folder().canonical())
        return folder->filePath(file.lastPart());
    return file.absolute();
}
