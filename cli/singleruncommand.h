#pragma once

#include <string>
#include <vector>

class Pictures;

// orbelle-cli [parameters] [outputs]: one drawing run, its average on
// standard output, or its picture, numbers and plot in files.
class SingleRunCommand {
public:
    // The arguments after the program's name, and the pictures module when the command
    // line draws (else null); returns the exit status.
    // `program`: how the tool was called, for the help.
    static int execute(const std::vector<std::string>& arguments, const Pictures* pictures,
                       const std::string& program = "orbelle-cli");

    // The side of the exported pictures when --size is not given: the
    // window's canvas.
    static constexpr int kDefaultSize = 702;
    static constexpr int kMaxSize = 16384;
};
