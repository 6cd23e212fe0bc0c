#pragma once

#include <string>
#include <vector>

class Pictures;

// orbelle-cli analyse [parameters] [--bands N] [--svg FILE] [--png FILE]
// [--csv FILE]: grows the pattern as a single run does, then counts its
// parastichies band by band and suggests the marking that shows them.
class AnalyseCommand {
public:
    // The arguments after "analyse", and the pictures module when the command
    // line draws (else null); returns the exit status.
    // `program`: how the tool was called, for the help.
    static int execute(const std::vector<std::string>& arguments, const Pictures* pictures,
                       const std::string& program = "orbelle-cli");
};
