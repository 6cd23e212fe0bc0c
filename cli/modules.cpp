#include "modules.h"

#include "pictures.h"
#include "videocodecs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

// A module's one entry. A program that links the module's code in has it
// defined; orbelle-cli itself does not, and looks the module up instead.
extern "C" const VideoCodecs* orbelleVideoCodecs2() __attribute__((weak));
extern "C" Pictures* orbellePictures1() __attribute__((weak));

namespace {

// The entry `symbol` of the module `file`, or null with `error` saying why.
void* loadEntry(const char* file, const char* symbol, const QString& what, QString& error)
{
    // Beside the program in the build tree; installed, where the modules'
    // folder lies from the programs' folder. The program's place is the
    // kernel's word for it, not what it was called by.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (program.isEmpty()) {
        error = QStringLiteral("cannot tell where orbelle-cli is, to load its %1 module").arg(what);
        return nullptr;
    }
    const QDir programs = QFileInfo(program).dir();
    const QString name = QString::fromLatin1(file);
    const QString candidates[] = {
        programs.filePath(name),
        QDir::cleanPath(programs.filePath(QStringLiteral(ORBELLE_MODULES_FROM_PROGRAMS "/") + name)),
    };
    for (const QString& path : candidates) {
        if (!QFile::exists(path))
            continue;
        void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            error = QString::fromLocal8Bit(dlerror());
            return nullptr;
        }
        // Never closed: what the module makes lives as long as the program.
        void* entry = dlsym(module, symbol);
        if (!entry)
            error = QStringLiteral("%1 is not this version's %2 module").arg(path, what);
        return entry;
    }
    error = QStringLiteral("the %1 module %2 is not installed beside %3")
                .arg(what, name, QDir::toNativeSeparators(programs.path()));
    return nullptr;
}

template <typename Made>
Made* loadModule(const char* file, const char* symbol, const QString& what, QString& error)
{
    using Entry = Made* (*)();
    const auto entry = reinterpret_cast<Entry>(loadEntry(file, symbol, what, error));
    return entry ? entry() : nullptr;
}

} // namespace

const VideoCodecs* Modules::video(QString& error)
{
    static QString failure;
    static const VideoCodecs* const codecs =
        orbelleVideoCodecs2 ? orbelleVideoCodecs2()
                            : loadModule<const VideoCodecs>("orbelle-video.so", "orbelleVideoCodecs2",
                                                      QStringLiteral("video"), failure);
    if (!codecs)
        error = failure;
    return codecs;
}

std::unique_ptr<Pictures> Modules::pictures(QString& error)
{
    return std::unique_ptr<Pictures>(orbellePictures1 ? orbellePictures1()
                                                      : loadModule<Pictures>("orbelle-pictures.so",
                                                                             "orbellePictures1",
                                                                             QStringLiteral("pictures"),
                                                                             error));
}
