#pragma once

#include "outputsink.h"

#include <QBuffer>

// An output written to memory, as the tool writes a file, with the user's
// stop asked for when a test says so.
class BufferSink : public OutputSink {
public:
    BufferSink() { buffer.open(QIODevice::WriteOnly); }
    bool write(const char* data, std::size_t size) override
    {
        return buffer.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
    }
    bool seek(std::int64_t position) override { return buffer.seek(position); }
    std::int64_t position() const override { return buffer.pos(); }
    bool isSequential() const override { return false; }
    bool failed() const override { return false; }
    bool stopRequested() const override { return stopping; }

    QBuffer buffer;
    bool stopping = false;
};
