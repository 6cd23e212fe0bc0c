#pragma once

#include <QStringList>

class Pictures;

// orbelle-cli [parameters] [outputs]: one drawing run, its average on
// standard output, or its picture, numbers and plot in files.
class SingleRunCommand {
public:
    // The arguments after the program's name, and the pictures module when the command
    // line draws (else null); returns the exit status.
    static int execute(const QStringList& arguments, const Pictures* pictures);

    // The side of the exported pictures when --size is not given: the
    // window's canvas.
    static constexpr int kDefaultSize = 702;
    static constexpr int kMaxSize = 16384;
};
