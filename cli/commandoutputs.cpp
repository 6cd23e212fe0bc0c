/*
 * Carries a command's named outputs from opening to commit. open() must have succeeded first,
 * since write() and commit() reach the files through the slots it fills. Each step walks
 * options_.named(), so they agree on the files and their order, and a failure comes back as an
 * exit status.
 */
#include "commandoutputs.h"

#include "outputfile.h"
#include "report.h"
#include "summaryjson.h"

#include <vector>

CommandOutputs::CommandOutputs(const OutputOptions& options) : options_(options) {}

CommandOutputs::~CommandOutputs() = default;

std::optional<int> CommandOutputs::open()
{
    std::vector<OutputFile*> opened;
    for (const Output output : options_.named()) {
        // The enum value is the slot, so Output's values must stay below kOutputCount; the slot of
        // an output not named stays null.
        auto& file = files_[static_cast<std::size_t>(output)];
        file = OutputFile::forPath(options_.path(output));
        opened.push_back(file.get());
    }
    if (const OutputFile* failed = OutputFile::openAll(opened))
        return Report::failure(*failed);
    return std::nullopt;
}

OutputFile* CommandOutputs::file(Output output) const
{
    return files_[static_cast<std::size_t>(output)].get();
}

int CommandOutputs::write(const std::function<int(Output, OutputFile&)>& write) const
{
    // The dereference relies on open() having filled the slot of this output.
    for (const Output output : options_.named())
        if (const int status = write(output, *file(output)); status != Report::kSuccess)
            return status;
    return Report::kSuccess;
}

int CommandOutputs::commit() const
{
    std::vector<OutputFile*> written;
    for (const Output output : options_.named())
        written.push_back(file(output));
    if (OutputFile* failed = OutputFile::commitAll(written))
        return Report::failure(*failed);
    return Report::kSuccess;
}

void CommandOutputs::listIn(SummaryJson& summary) const
{
    // The summary is skipped here and added after the loop, so it comes last wherever named() puts
    // it.
    for (const Output output : options_.named())
        if (output != Output::json)
            summary.addOutput(OutputOptions::kindOf(output).name, options_.path(output));
    summary.addOutput("json", options_.path(Output::json));
}
