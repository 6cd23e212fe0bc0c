#pragma once

#include "patternanalysis.h"
#include "patternpicture.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

class ElementTable;
class OutputSink;

// The analysis as a picture: the pattern in plain outlines (its marking
// only when the options ask for it) in its own square, exactly as a run's
// picture of that side places it, and a legend in a column to its right,
// clear of it. Neighbouring bands of one pair make one stretch, whose
// parastichies continue across them; the outermost ParastichyLines::
// kMostDrawn stretches that have any are drawn, each family in a colour of
// its own (warm for m, cool for n), and the legend says which colour is
// which family of which elements, and which elements are not drawn.
class AnalysisPicture {
public:
    using Format = PatternPicture::Format;

    // The legend column's width at the canvas's side; other sides scale it.
    static constexpr int kLegendWidth = 250;

    // A stretch of consecutive bands of one pair: a row of the legend.
    struct LegendRow {
        std::vector<std::size_t> bands; // their indices, in order
        QString text;                   // "201–400  21/34 Fibonacci"
        int first = 0;                  // its elements
        int last = 0;
        // Its colours (ParastichyLines::colours), 0 for the outermost drawn
        // stretch; none for a stretch not drawn.
        std::optional<std::size_t> drawn;
    };

    // The file must be open and outlive the picture.
    AnalysisPicture(Format format, OutputSink& file, const PictureOptions& options);

    // False when there is no memory for the image.
    bool begin() { return picture_.begin(); }
    // What the run draws on.
    DrawingSurface& surface() { return picture_.surface(); }

    // Paints the drawn stretches' parastichies over the pattern and the
    // legend beside it, and writes the picture out; false when writing
    // failed. The file is still to be committed.
    bool finish(const ElementTable& table, const PatternAnalysis& analysis,
                const std::vector<PatternAnalysis::Band>& bands);

    // Every stretch of the bands, in order, the drawn ones with their
    // colours.
    static std::vector<LegendRow> legendRows(const std::vector<PatternAnalysis::Band>& bands);
    // What the legend says of the stretches not drawn; empty when all are.
    static QString undrawnNote(const std::vector<PatternAnalysis::Band>& bands);
    // The picture's size for a pattern of `side`: the square and the legend
    // column.
    static QSize pictureSize(int side);
    // The legend's area in picture pixels, for a pattern of `side`.
    static QRectF legendArea(const std::vector<PatternAnalysis::Band>& bands, int side);

private:
    static void paintLegend(QPainter& painter, const std::vector<PatternAnalysis::Band>& bands,
                            int side);

    Format format_;
    PictureOptions::Background background_;
    bool fit_;
    PatternPicture picture_;
};
