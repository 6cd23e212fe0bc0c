#pragma once

#include <string>

class OutputFile;
class VideoEncoder;

// What the tool says on standard error, and the exit status that goes with
// it: 1 when the work failed (a fault of the run, a file that cannot be
// written), 2 when the command line itself is wrong, 130 when interrupted.
class Report {
public:
    static constexpr int kSuccess = 0;
    static constexpr int kFailure = 1;
    static constexpr int kUsage = 2;
    static constexpr int kInterrupted = 130;

    static int failure(const std::string& message);
    // Why the file was not written: interrupted, or what failed.
    static int failure(const OutputFile& file);
    // Why a video was not written: the file's failure or the encoder's.
    static int failure(const VideoEncoder& encoder, const OutputFile& file);
    // One line: what is wrong and where to look.
    static int usage(const std::string& message, const std::string& command = {});
    static int interrupted();
    // "orbelle-cli: warning: …": the work goes on, its status unchanged.
    static void warning(const std::string& message);
    // Flushes standard output: kSuccess, or a failure when what was
    // printed could not be written (a full disk, a closed pipe), or
    // kInterrupted when a stop request broke off a write that waited.
    static int finishOutput();
};
