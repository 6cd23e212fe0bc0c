#pragma once

#include <string>
#include <vector>

class Pictures;

// orbelle-cli sweep PARAM FROM TO STEP [parameters] --csv FILE
// [--plot FILE] [--video FILE] [--jobs N]: one run per value of a
// parameter, on every core, summed up in a CSV row per value, a
// bifurcation diagram and a video of one pattern per value.
class SweepCommand {
public:
    // The arguments after "sweep", and the pictures module when the command
    // line draws (else null); returns the exit status.
    // `program`: how the tool was called, for the help.
    static int execute(const std::vector<std::string>& arguments, const Pictures* pictures,
                       const std::string& program = "orbelle-cli");
};
