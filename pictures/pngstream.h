#pragma once

#include <QSize>

#include <memory>

class OutputSink;
class QImage;

// A PNG written to an output a band of rows at a time, so that a large
// picture need not be held whole, and so that its writer can stop between
// any two bands. Unlike Qt's PNG writer, a refused write or a stop ends
// the file quietly: libpng's messages are never printed, and the file,
// which keeps its first failure, says why.
class PngStream {
public:
    explicit PngStream(OutputSink& file);
    ~PngStream();
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // Writes the header of a picture of `size`, RGBA when `alpha` is set
    // and RGB otherwise, with the text chunks and the resolution that
    // `facts` carries (an image stamped by PictureMetadata: its pixels are
    // not read). False when the file refused it.
    bool begin(QSize size, bool alpha, const QImage& facts);
    // The next rows, as many as the band is high, as wide as the picture.
    // False when the file refused them or the user has interrupted: the
    // PNG is then left unfinished, and nothing more is written.
    bool write(const QImage& band);
    // Ends the file once every row was written.
    bool finish();

private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
};
