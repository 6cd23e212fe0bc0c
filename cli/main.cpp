#include "analysecommand.h"
#include "commandlinereading.h"
#include "interruption.h"
#include "mapcommand.h"
#include "modules.h"
#include "pictures.h"
#include "report.h"
#include "singleruncommand.h"
#include "standardstreams.h"
#include "surrogateescape.h"
#include "sweepcommand.h"

#include <QCoreApplication>

#include <memory>

namespace {

QtMessageHandler qtHandler = nullptr;

// The offscreen platform asks for a runtime folder that a script's
// environment often lacks; Qt falls back to one of its own, and saying so
// on every run would bury the tool's own messages. Everything else Qt says
// goes through.
void filterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    qtHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    // Before Qt or anything else opens a file that could take the number
    // of a closed standard stream.
    StandardStreams::hold();
    // FFmpeg's filters bring in, through PocketSphinx, whichever libblas.so.3
    // the system chose. OpenBLAS starts a thread per core as it loads, each
    // taking 128 MiB, and raises SIGINT if one cannot start; when memory is
    // short its threads retry for ever and the tool never ends. The tool
    // calls no BLAS at all, so it needs none of them; set before any thread
    // runs or the video module loads.
    qputenv("OPENBLAS_NUM_THREADS", "1");
    qtHandler = qInstallMessageHandler(filterMessages);
    QCoreApplication::setApplicationName(QStringLiteral("orbelle-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORBELLE_VERSION));

    // An argument's bytes need not be UTF-8, a file name's above all; they
    // are kept, not replaced by U+FFFD, so that the file written is the
    // file named.
    QStringList arguments;
    for (int k = 1; k < argc; ++k)
        arguments.append(QString::fromStdU16String(SurrogateEscape::decode(argv[k])));

    // Only pictures need a GUI application, with its platform and fonts:
    // the pictures module brings them, loaded only when the command line
    // draws (a missing module then costs no run); text (a mean, CSVs,
    // summaries, the help) starts without them. Qt's own options (-style,
    // -reverse, …) would be taken silently by the application object: it
    // sees the program's name alone, and every argument is the tool's.
    int qtArgc = 1;
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<Pictures> pictures;
    if (CommandLineReading(arguments).drawsPictures()) {
        QString unloaded;
        pictures = Modules::pictures(unloaded);
        if (!pictures)
            return Report::failure(unloaded);
    } else {
        app = std::make_unique<QCoreApplication>(qtArgc, argv);
    }
    Interruption::install();

    // The same choice the command-line fuzzer reads the line by.
    const CommandLineReading::Command command = CommandLineReading::commandOf(arguments);
    if (command != CommandLineReading::Command::singleRun)
        arguments.removeFirst();
    switch (command) {
    case CommandLineReading::Command::sweep:
        return SweepCommand::execute(arguments, pictures.get());
    case CommandLineReading::Command::map:
        return MapCommand::execute(arguments, pictures.get());
    case CommandLineReading::Command::analyse:
        return AnalyseCommand::execute(arguments, pictures.get());
    case CommandLineReading::Command::singleRun:
        break;
    }
    return SingleRunCommand::execute(arguments, pictures.get());
}
