/*
 * Carries a pattern run across a C boundary: the parameters become texts, a run draws from them on
 * a picture's surface, and the finished PNG gathers in memory before it is copied to a block the
 * caller keeps. Exceptions thrown while opening or painting end here, as a null pointer or a
 * result code.
 */
#include "patternpng.h"

#include "commandlineview.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "memorysink.h"
#include "picturemodule.h"
#include "plainnumberlocale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

std::string fromUtf8(const char* text)
{
    return text ? std::string(text) : std::string();
}

} // namespace

void* orbellePatternPngOpen1()
{
    try {
        // Converted to Pictures* before it becomes void*, because orbellePatternPng1() casts back
        // to exactly that type; the address of a PictureModule need not be that of its base.
        return static_cast<Pictures*>(new PictureModule);
    } catch (...) {
        return nullptr;
    }
}

int orbellePatternPng1(void* module, const double* parameters, int meanFrom, int side,
                       const char* software, const char* command, unsigned char** png,
                       std::size_t* size)
{
    try {
        const auto* pictures = static_cast<const Pictures*>(module);
        // Each number as the shortest text that reads back to it, a
        // negative zero's sign kept: what the Python module's runs are
        // given, and what orbelle-cli reads from the same number.
        const PlainNumberLocale locale;
        CommandLineView::Texts texts;
        for (std::size_t k = 0; k < kParameterCount; ++k)
            texts[k] = parameters[k] == 0 && std::signbit(parameters[k])
                           ? "-0"
                           : locale.toText(parameters[k]);
        PictureOptions options;
        options.size = side;
        options.software = fromUtf8(software);
        options.command = fromUtf8(command);
        MemorySink sink;
        const std::unique_ptr<Pictures::Pattern> picture =
            pictures->pattern(PictureFormat::png, sink, options);
        // The module gives null when the picture's image could not be allocated, hence the code
        // for memory.
        if (!picture)
            return 1;
        CommandLineView view(texts, locale);
        view.addPicture(picture->surface());
        ElementTable table;
        DrawingRun run(view, table, locale);
        run.setMeanFrom(meanFrom);
        run.run();
        if (!picture->finish())
            return 2;
        // These bytes belong to the sink, which is gone on return, so the caller gets a copy, from
        // malloc to match the free() in orbellePatternPngFree1().
        const QByteArray& bytes = sink.bytes();
        *png = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(bytes.size())));
        if (!*png)
            return 1;
        std::memcpy(*png, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        *size = static_cast<std::size_t>(bytes.size());
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    } catch (...) {
        return 2;
    }
}

void orbellePatternPngFree1(unsigned char* png)
{
    std::free(png);
}
