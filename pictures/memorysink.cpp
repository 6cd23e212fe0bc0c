/*
 * Hands each write, seek and position query to a QBuffer, so that a writer can go back and
 * overwrite bytes it has already written.
 */
#include "memorysink.h"

MemorySink::MemorySink()
{
    // Opened here and left open, since QBuffer takes writes only while it is open.
    buffer_.open(QIODevice::WriteOnly);
}

bool MemorySink::write(const char* data, std::size_t size)
{
    return buffer_.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
}

bool MemorySink::seek(std::int64_t position)
{
    return buffer_.seek(position);
}

std::int64_t MemorySink::position() const
{
    return buffer_.pos();
}

bool MemorySink::isSequential() const
{
    return false;
}

bool MemorySink::failed() const
{
    return false;
}

bool MemorySink::stopRequested() const
{
    return stopRequested_;
}

const QByteArray& MemorySink::bytes() const
{
    return buffer_.data();
}

void MemorySink::setStopRequested(bool stop)
{
    stopRequested_ = stop;
}
