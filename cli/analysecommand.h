#pragma once

#include <QStringList>

// orbelle-cli analyse [parameters] [--bands N] [--svg FILE] [--png FILE]
// [--csv FILE]: grows the pattern as a single run does, then counts its
// parastichies band by band and suggests the marking that shows them.
class AnalyseCommand {
public:
    // The arguments after "analyse"; returns the exit status.
    static int execute(const QStringList& arguments);
};
