/*
 * Forwards a Qt encoder's writes and seeks to the tool's sink, turning a refused write into the -1
 * that QIODevice takes for an error.
 */
#include "sinkdevice.h"

#include "outputsink.h"

SinkDevice::SinkDevice(OutputSink& sink) : sink_(sink)
{
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool SinkDevice::isSequential() const
{
    return sink_.isSequential();
}

bool SinkDevice::seek(qint64 pos)
{
    // The sink moves first; the device's own position follows only if that succeeded.
    return sink_.seek(pos) && QIODevice::seek(pos);
}

qint64 SinkDevice::readData(char*, qint64)
{
    return -1;
}

qint64 SinkDevice::writeData(const char* data, qint64 size)
{
    return sink_.write(data, static_cast<std::size_t>(size)) ? size : -1;
}
