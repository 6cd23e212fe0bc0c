#pragma once

#include <QStringList>

// orbelle-cli [parameters] [outputs]: one drawing run, its average on
// standard output, or its picture, numbers and plot in files.
class SingleRunCommand {
public:
    // The arguments after the program's name; returns the exit status.
    static int execute(const QStringList& arguments);

    // The side of the exported pictures when --size is not given: the
    // window's canvas.
    static constexpr int kDefaultSize = 702;
    static constexpr int kMaxSize = 16384;
};
