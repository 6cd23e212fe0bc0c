#include "videocodecs.h"

#include "outputfile.h"
#include "report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

// The module's one entry. A program that links the module's code in has it
// defined; orbelle-cli itself does not, and looks the module up instead.
extern "C" const VideoCodecs* orbelleVideoCodecs2() __attribute__((weak));

namespace {

const VideoCodecs* loadModule(QString& error)
{
    // Beside the program in the build tree; installed, where the module's
    // folder lies from the programs' folder. The program's place is the
    // kernel's word for it, not what it was called by.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (program.isEmpty()) {
        error = QStringLiteral("cannot tell where orbelle-cli is, to load its video module");
        return nullptr;
    }
    const QDir programs = QFileInfo(program).dir();
    const QString candidates[] = {
        programs.filePath(QStringLiteral("orbelle-video.so")),
        QDir::cleanPath(programs.filePath(QStringLiteral(ORBELLE_VIDEO_MODULE_FROM_PROGRAMS
                                                         "/orbelle-video.so"))),
    };
    for (const QString& path : candidates) {
        if (!QFile::exists(path))
            continue;
        void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            error = QString::fromLocal8Bit(dlerror());
            return nullptr;
        }
        // Never closed: the codecs' objects live as long as the program.
        using Entry = const VideoCodecs* (*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(module, "orbelleVideoCodecs2"));
        if (!entry) {
            error = QStringLiteral("%1 is not this version's video module").arg(path);
            return nullptr;
        }
        return entry();
    }
    error = QStringLiteral("the video module orbelle-video.so is not installed beside %1")
                .arg(QDir::toNativeSeparators(programs.path()));
    return nullptr;
}

} // namespace

const VideoCodecs* VideoCodecs::load(QString& error)
{
    static QString failure;
    static const VideoCodecs* const codecs =
        orbelleVideoCodecs2 ? orbelleVideoCodecs2() : loadModule(failure);
    if (!codecs)
        error = failure;
    return codecs;
}

int VideoCodecs::reportFailure(const VideoEncoder& encoder, const OutputFile& file)
{
    if (file.failed() || encoder.error().isEmpty())
        return file.reportFailure();
    return Report::failure(encoder.error());
}
