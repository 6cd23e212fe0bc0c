#pragma once

#include "outputsink.h"

#include <QBuffer>
#include <QByteArray>

// A file written to memory, as the tool writes one to disk: for the Python
// module's pictures, and for the tests and benchmarks that read back what
// was written. It never fails; the user's stop is asked for only when its
// owner says so.
class MemorySink : public OutputSink {
public:
    MemorySink();

    bool write(const char* data, std::size_t size) override;
    bool seek(std::int64_t position) override;
    std::int64_t position() const override;
    bool isSequential() const override;
    bool failed() const override;
    bool stopRequested() const override;

    // Every byte written so far.
    const QByteArray& bytes() const;
    // From now on, whether the writer is asked to stop at its next write.
    void setStopRequested(bool stop);

private:
    QBuffer buffer_;
    bool stopRequested_ = false;
};
