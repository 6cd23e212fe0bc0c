#pragma once

class QIODevice;

// What an encoder writes a file through: the file's device, whether a
// write has failed, and whether the user has asked the tool to stop, at
// which a long encode gives up at its next write. OutputFile is one; the
// pictures module, loaded apart from the tool, sees only this, so that
// every question reaches the tool's own state.
class OutputSink {
public:
    virtual QIODevice& device() = 0;
    // True once a write has failed: the file will not be committed.
    virtual bool failed() const = 0;
    virtual bool stopRequested() const = 0;

protected:
    ~OutputSink() = default;
};
