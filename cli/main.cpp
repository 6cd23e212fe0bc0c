#include "analysecommand.h"
#include "commandlinereading.h"
#include "interruption.h"
#include "mapcommand.h"
#include "modules.h"
#include "pictures.h"
#include "report.h"
#include "singleruncommand.h"
#include "standardstreams.h"
#include "sweepcommand.h"

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // Before anything else opens a file that could take the number of a
    // closed standard stream.
    StandardStreams::hold();
    // FFmpeg's filters bring in, through PocketSphinx, whichever libblas.so.3
    // the system chose. OpenBLAS starts a thread per core as it loads, each
    // taking 128 MiB, and raises SIGINT if one cannot start; when memory is
    // short its threads retry for ever and the tool never ends. The tool
    // calls no BLAS at all, so it needs none of them; set before any thread
    // runs or the video module loads.
    ::setenv("OPENBLAS_NUM_THREADS", "1", 1);
    // The user's locale, as the tool has always taken it: the system's
    // messages (a file's error) in the user's language. Numbers are read
    // and written with a point whatever it says.
    std::setlocale(LC_ALL, "");

    // An argument's bytes need not be UTF-8, a file name's above all; they
    // are kept as they are, so that the file written is the file named.
    std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const std::string program = argc > 0 ? argv[0] : "orbelle-cli";

    // Only pictures need a GUI application, with its platform and fonts:
    // the pictures module brings them, loaded only when the command line
    // draws (a missing module then costs no run); text (a mean, CSVs,
    // summaries, the help) starts without Qt at all.
    std::unique_ptr<Pictures> pictures;
    if (CommandLineReading(arguments, program).drawsPictures()) {
        std::string unloaded;
        pictures = Modules::pictures(unloaded);
        if (!pictures)
            return Report::failure(unloaded);
    }
    Interruption::install();

    // The same choice the command-line fuzzer reads the line by.
    const CommandLineReading::Command command = CommandLineReading::commandOf(arguments);
    if (command != CommandLineReading::Command::singleRun)
        arguments.erase(arguments.begin());
    switch (command) {
    case CommandLineReading::Command::sweep:
        return SweepCommand::execute(arguments, pictures.get(), program);
    case CommandLineReading::Command::map:
        return MapCommand::execute(arguments, pictures.get(), program);
    case CommandLineReading::Command::analyse:
        return AnalyseCommand::execute(arguments, pictures.get(), program);
    case CommandLineReading::Command::singleRun:
        break;
    }
    return SingleRunCommand::execute(arguments, pictures.get(), program);
}
