#include "pngoutput.h"

#include "outputsink.h"

#include <QImage>
#include <QIODevice>

namespace {

// Hands the encoder's bytes to the file, never refusing them but when the
// user has interrupted the tool.
class PngSink : public QIODevice {
public:
    explicit PngSink(OutputSink& file) : file_(file) {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (file_.stopRequested()) {
            // The file refuses it too, and so knows it was interrupted.
            file_.write(data, static_cast<std::size_t>(size));
            return -1;
        }
        if (!file_.failed())
            file_.write(data, static_cast<std::size_t>(size));
        return size;
    }

private:
    OutputSink& file_;
};

} // namespace

bool PngOutput::write(const QImage& image, OutputSink& file)
{
    PngSink sink(file);
    if (!sink.open(QIODevice::WriteOnly))
        return false;
    const bool encoded = image.save(&sink, "PNG");
    return encoded && !file.failed();
}
