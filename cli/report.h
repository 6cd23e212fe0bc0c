#pragma once

#include <QString>

// What the tool says on standard error, and the exit status that goes with
// it: 1 when the work failed (a fault of the run, a file that cannot be
// written), 2 when the command line itself is wrong, 130 when interrupted.
class Report {
public:
    static constexpr int kSuccess = 0;
    static constexpr int kFailure = 1;
    static constexpr int kUsage = 2;
    static constexpr int kInterrupted = 130;

    static int failure(const QString& message);
    // One line: what is wrong and where to look.
    static int usage(const QString& message, const QString& command = {});
    static int interrupted();
    // Flushes standard output: kSuccess, or a failure when what was
    // printed could not be written (a full disk, a closed pipe), or
    // kInterrupted when a stop request broke off a write that waited.
    static int finishOutput();

    // To be called first: gives each standard stream the tool was started
    // without (`>&-`) a stand-in that refuses writes, so that no file the
    // tool opens takes its number and receives what was meant for it.
    static void holdStandardStreams();
    // "cannot write the standard output: " and `reason`, or "it is closed"
    // when the tool was started without one: every message about the
    // standard output is made here.
    static QString standardOutputError(const QString& reason);
    static bool standardOutputClosed();
};
