#pragma once

#include "outputoptions.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

class OutputFile;
class SummaryJson;

// The files one command writes, as its command line names them, handled
// from the outputs it declares: each is opened before any work, written
// in OutputOptions::kKinds' order, committed with the others (all or
// none), and listed in the summary. A command says only how each kind is
// written.
class CommandOutputs {
public:
    using Output = OutputOptions::Output;

    // The options must have been read, and outlive this.
    explicit CommandOutputs(const OutputOptions& options);
    ~CommandOutputs();
    CommandOutputs(const CommandOutputs&) = delete;
    CommandOutputs& operator=(const CommandOutputs&) = delete;

    // Opens every output named, so that an unwritable path costs no work;
    // the exit status of the failure, said on standard error, when one
    // cannot be opened.
    std::optional<int> open();
    // The open file of that output; null when the line names none.
    OutputFile* file(Output output) const;

    // Writes every output named through `write`, which returns an exit
    // status (Report::kSuccess, or a failure it has said), and stops at
    // the first failure, whose status it returns. Nothing is committed.
    int write(const std::function<int(Output, OutputFile&)>& write) const;
    // Commits every file written, each checked before any is renamed into
    // place; the exit status, the failure said.
    int commit() const;
    // The summary's list of outputs: every output named, the summary last.
    void listIn(SummaryJson& summary) const;

private:
    const OutputOptions& options_;
    std::array<std::unique_ptr<OutputFile>, OutputOptions::kOutputCount> files_;
};
