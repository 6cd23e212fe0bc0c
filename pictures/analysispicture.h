#pragma once

#include "patternanalysis.h"
#include "patternpicture.h"

#include <QString>

#include <cstddef>
#include <vector>

class ElementTable;
class OutputSink;

// The analysis as a picture: the pattern in plain outlines (its marking
// only when the options ask for it), each band's parastichies over it in
// the band's colour, and a legend in the top-left corner that says which
// colours are which bands and what pair they show.
class AnalysisPicture {
public:
    using Format = PatternPicture::Format;

    // A stretch of consecutive bands of one pair: a row of the legend.
    struct LegendRow {
        std::vector<std::size_t> bands; // their indices, in order
        QString text;                   // "201–400  21/34 Fibonacci"
    };

    // The file must be open and outlive the picture.
    AnalysisPicture(Format format, OutputSink& file, const PictureOptions& options);

    // False when there is no memory for the image.
    bool begin() { return picture_.begin(); }
    // What the run draws on.
    DrawingSurface& surface() { return picture_.surface(); }

    // Paints the bands' parastichies and the legend over the pattern and
    // writes the picture out; false when writing failed. The file is still
    // to be committed.
    bool finish(const ElementTable& table, const PatternAnalysis& analysis,
                const std::vector<PatternAnalysis::Band>& bands);

    static std::vector<LegendRow> legendRows(const std::vector<PatternAnalysis::Band>& bands);
    // The legend's area in picture pixels, for a picture of `side`.
    static QRectF legendArea(const std::vector<PatternAnalysis::Band>& bands, int side);

private:
    static void paintLegend(QPainter& painter, const std::vector<PatternAnalysis::Band>& bands,
                            int side);

    PatternPicture picture_;
};
