#pragma once

#include <QIODevice>

class OutputSink;

// The tool's OutputSink as a Qt device, for the encoders that write to one
// (the SVG generator): opened for writing, unbuffered, so that every write
// reaches the sink at once and a failed one fails the encoder's write.
class SinkDevice : public QIODevice {
public:
    explicit SinkDevice(OutputSink& sink);

    bool isSequential() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    OutputSink& sink_;
};
