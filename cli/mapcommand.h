#pragma once

#include <string>
#include <vector>

class Pictures;

// orbelle-cli map P1 FROM TO N1 P2 FROM TO N2 [parameters] --png FILE
// [--csv FILE] [--measure mean|pair] [--jobs N]: a grid of runs over two
// parameters, on every core, drawn as a heat map of the mean divergence or
// as a map of the outermost band's parastichy class.
class MapCommand {
public:
    // The arguments after "map", and the pictures module when the command
    // line draws (else null); returns the exit status.
    // `program`: how the tool was called, for the help.
    static int execute(const std::vector<std::string>& arguments, const Pictures* pictures,
                       const std::string& program = "orbelle-cli");
};
