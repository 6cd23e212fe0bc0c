#pragma once

class OutputSink;
class QImage;

// A picture written to an output as PNG. libpng gives up an encode whose
// device refuses a write by jumping out of Qt's PNG writer, which then
// leaks its row buffer and prints "libpng error" over the tool's own
// message. So a write the file refuses (a full disk) is taken as done, the
// encode finishes, and the file, which keeps its first failure, says why.
// Only the user's interruption stops the encode at its next chunk.
class PngOutput {
public:
    // False when the picture could not be encoded or the file refused it;
    // the file then knows why (or that the user interrupted).
    static bool write(const QImage& image, OutputSink& file);
};
