#include "modules.h"

#include "pictures.h"
#include "videocodecs.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

// A module's one entry. A program that links the module's code in has it
// defined; orbelle-cli itself does not, and looks the module up instead.
extern "C" const VideoCodecs* orbelleVideoCodecs3() __attribute__((weak));
extern "C" Pictures* orbellePictures2() __attribute__((weak));

namespace {

// The program's own path, as the kernel knows it; empty when it cannot
// say.
std::string programPath()
{
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length <= 0)
            return {};
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// A path without "." and ".." parts and doubled slashes.
std::string cleaned(const std::string& path)
{
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string clean = absolute ? "/" : "";
    for (std::size_t k = 0; k < parts.size(); ++k)
        clean += (k > 0 ? "/" : "") + parts[k];
    return clean.empty() ? "." : clean;
}

bool exists(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

// The entry `symbol` of the module `file`, or null with `error` saying why.
void* loadEntry(const char* file, const char* symbol, const std::string& what, std::string& error)
{
    // Beside the program in the build tree; installed, where the modules'
    // folder lies from the programs' folder. The program's place is the
    // kernel's word for it, not what it was called by.
    const std::string program = programPath();
    if (program.empty()) {
        error = "cannot tell where orbelle-cli is, to load its " + what + " module";
        return nullptr;
    }
    const std::size_t slash = program.rfind('/');
    const std::string programs =
        slash == std::string::npos ? "." : slash == 0 ? "/" : program.substr(0, slash);
    const std::string folder = programs == "/" ? "/" : programs + "/";
    const std::string name = file;
    const std::string candidates[] = {
        folder + name,
        cleaned(folder + ORBELLE_MODULES_FROM_PROGRAMS "/" + name),
    };
    for (const std::string& path : candidates) {
        if (!exists(path))
            continue;
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            error = dlerror();
            return nullptr;
        }
        // Never closed: what the module makes lives as long as the program.
        void* entry = dlsym(module, symbol);
        if (!entry)
            error = path + " is not this version's " + what + " module";
        return entry;
    }
    error = "the " + what + " module " + name + " is not installed beside " + programs;
    return nullptr;
}

template <typename Made>
Made* loadModule(const char* file, const char* symbol, const std::string& what, std::string& error)
{
    using Entry = Made* (*)();
    const auto entry = reinterpret_cast<Entry>(loadEntry(file, symbol, what, error));
    return entry ? entry() : nullptr;
}

} // namespace

const VideoCodecs* Modules::video(std::string& error)
{
    static std::string failure;
    static const VideoCodecs* const codecs =
        orbelleVideoCodecs3 ? orbelleVideoCodecs3()
                            : loadModule<const VideoCodecs>("orbelle-video.so", "orbelleVideoCodecs3",
                                                            "video", failure);
    if (!codecs)
        error = failure;
    return codecs;
}

std::unique_ptr<Pictures> Modules::pictures(std::string& error)
{
    return std::unique_ptr<Pictures>(orbellePictures2 ? orbellePictures2()
                                                      : loadModule<Pictures>("orbelle-pictures.so",
                                                                             "orbellePictures2",
                                                                             "pictures", error));
}
