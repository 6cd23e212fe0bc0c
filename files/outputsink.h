#pragma once

#include <cstddef>
#include <cstdint>

// What an encoder writes a file through: each write reaches the file in
// full or fails, whether a write has failed, and whether the user has asked
// the tool to stop, at which a long encode gives up at its next write.
// OutputFile is one; the modules, loaded apart from the tool, see only
// this, so that every question reaches the tool's own state.
class OutputSink {
public:
    // False when the bytes could not all be written; the failure sticks.
    virtual bool write(const char* data, std::size_t size) = 0;
    // Where the next write goes, from the file's first byte; only where the
    // file is not sequential.
    virtual bool seek(std::int64_t position) = 0;
    virtual std::int64_t position() const = 0;
    // Whether the file can only be written on (a pipe, a terminal).
    virtual bool isSequential() const = 0;
    // True once a write has failed: the file will not be committed.
    virtual bool failed() const = 0;
    virtual bool stopRequested() const = 0;

protected:
    ~OutputSink() = default;
};
