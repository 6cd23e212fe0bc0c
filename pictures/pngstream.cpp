/*
 * Encodes a picture as PNG through libpng and passes the bytes to the sink as they come. The calls
 * must run begin(), then write() until every row is in, then finish(), all sharing one Encoder
 * that counts the rows still due. Trouble takes two routes: a libpng error jumps back to the
 * running method and marks the encoder broken, while a refused write only sets a flag and lets
 * libpng return normally. After either, usable() is false and each further call returns false at
 * once.
 */
#include "pngstream.h"

#include "outputsink.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>

#include <png.h>

#include <csetjmp>
#include <vector>

struct PngStream::Encoder {
    explicit Encoder(OutputSink& sink) : file(sink)
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &Encoder::error,
                                      &Encoder::warning);
        if (png)
            info = png_create_info_struct(png);
        // Both structs may be null when memory is short; usable() then turns begin() away before
        // libpng is touched.
        if (png && info)
            png_set_write_fn(png, this, &Encoder::writeBytes, &Encoder::flush);
    }
    ~Encoder() { png_destroy_write_struct(&png, &info); }

    // libpng gives up by jumping back to the call that began it, unsaid.
    static void error(png_structp png, png_const_charp)
    {
        // libpng requires that its error handler never return, so this jumps to the setjmp of the
        // method now running.
        png_longjmp(png, 1);
    }
    static void warning(png_structp, png_const_charp) {}

    static void writeBytes(png_structp png, png_bytep data, png_size_t size)
    {
        auto* self = static_cast<Encoder*>(png_get_io_ptr(png));
        // Once refused, the rest is dropped: the file keeps its failure.
        if (self->refused || self->file.stopRequested() || self->file.failed()) {
            // Returning as if written keeps libpng from raising an error; the methods see the flag
            // once its call is over.
            self->refused = true;
            return;
        }
        if (!self->file.write(reinterpret_cast<const char*>(data), size))
            self->refused = true;
    }
    static void flush(png_structp) {}

    bool usable() const { return png && info && !broken && !refused; }

    OutputSink& file;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool alpha = false;
    int width = 0;
    // Counts down the height given to begin(): 702 rows sent as bands of 256, 256 and 190 leave
    // 446, 190, then 0.
    int rowsLeft = 0;
    bool broken = false;
    bool refused = false;
};

namespace {

// The texts, held while libpng reads them.
struct TextChunks {
    explicit TextChunks(const QImage& facts)
    {
        for (const QString& key : facts.textKeys()) {
            const QString text = facts.text(key);
            // A text with any character outside Latin-1 does not survive the round trip below, and
            // so goes out as iTXt.
            keys.push_back(key.toLatin1());
            // Latin-1 texts as tEXt, as Qt writes them; any other in UTF-8.
            const bool latin = QString::fromLatin1(text.toLatin1()) == text;
            values.push_back(latin ? text.toLatin1() : text.toUtf8());
            international.push_back(!latin);
        }
        // A second loop, since the chunks point into the arrays, which must have stopped growing
        // by then.
        for (std::size_t k = 0; k < keys.size(); ++k) {
            png_text chunk{};
            chunk.compression = international[k] ? PNG_ITXT_COMPRESSION_NONE : PNG_TEXT_COMPRESSION_NONE;
            chunk.key = keys[k].data();
            chunk.text = values[k].data();
            if (international[k])
                chunk.itxt_length = static_cast<png_size_t>(values[k].size());
            else
                chunk.text_length = static_cast<png_size_t>(values[k].size());
            chunks.push_back(chunk);
        }
    }

    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    std::vector<bool> international;
    std::vector<png_text> chunks;
};

} // namespace

PngStream::PngStream(OutputSink& file) : encoder_(std::make_unique<Encoder>(file)) {}

PngStream::~PngStream() = default;

bool PngStream::begin(QSize size, bool alpha, const QImage& facts)
{
    Encoder& e = *encoder_;
    if (!e.usable() || size.isEmpty())
        return false;
    // Made before setjmp, so that a jump back skips no destructor and the texts are freed on
    // either return.
    TextChunks texts(facts);
    e.alpha = alpha;
    e.width = size.width();
    e.rowsLeft = size.height();
    if (setjmp(png_jmpbuf(e.png))) {
        e.broken = true;
        return false;
    }
    png_set_IHDR(e.png, e.info, static_cast<png_uint_32>(size.width()),
                 static_cast<png_uint_32>(size.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (facts.dotsPerMeterX() > 0 || facts.dotsPerMeterY() > 0)
        png_set_pHYs(e.png, e.info, static_cast<png_uint_32>(facts.dotsPerMeterX()),
                     static_cast<png_uint_32>(facts.dotsPerMeterY()), PNG_RESOLUTION_METER);
    if (!texts.chunks.empty())
        png_set_text(e.png, e.info, texts.chunks.data(), static_cast<int>(texts.chunks.size()));
    png_write_info(e.png, e.info);
    return e.usable();
}

bool PngStream::write(const QImage& band)
{
    Encoder& e = *encoder_;
    if (!e.usable() || band.width() != e.width || band.height() > e.rowsLeft)
        return false;
    // Converted to the byte order the header promised: four bytes a pixel with alpha, three
    // without.
    const QImage rows =
        band.convertToFormat(e.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (rows.isNull())
        return false;
    // Set anew in each method: the jump target of begin() died when it returned.
    if (setjmp(png_jmpbuf(e.png))) {
        e.broken = true;
        return false;
    }
    // Row by row, because QImage may pad its scan lines while libpng expects bare pixels.
    for (int y = 0; y < rows.height() && !e.refused; ++y)
        png_write_row(e.png, rows.constScanLine(y));
    e.rowsLeft -= rows.height();
    return e.usable();
}

bool PngStream::finish()
{
    Encoder& e = *encoder_;
    // A picture short of rows gets no end chunk.
    if (!e.usable() || e.rowsLeft != 0)
        return false;
    if (setjmp(png_jmpbuf(e.png))) {
        e.broken = true;
        return false;
    }
    png_write_end(e.png, e.info);
    return e.usable();
}
