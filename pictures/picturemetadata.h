#pragma once

#include "pictureoptions.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

class QSvgGenerator;

// What every picture the tool writes says of itself, and the blank it is
// painted on. A PNG carries text chunks: "Title", "Description",
// "Software" (the tool and its version) and "Parameters" (the command
// line that makes it again; PNG has no standard keyword for that, and
// "Parameters" is the one image tools show for it), and the resolution
// the options ask for. An SVG carries the same facts in its <title> and
// <desc>.
class PictureMetadata {
public:
    static constexpr QLatin1StringView kTitleKey{"Title"};
    static constexpr QLatin1StringView kDescriptionKey{"Description"};
    static constexpr QLatin1StringView kSoftwareKey{"Software"};
    static constexpr QLatin1StringView kParametersKey{"Parameters"};

    // An image of that size in the options' background, or a null image
    // when there is no memory for it. White pictures have no alpha
    // channel, as they always had.
    static QImage blankImage(QSize size, const PictureOptions& options);
    static QColor backgroundColour(const PictureOptions& options);

    // Sets the PNG's text chunks (an empty fact is left out) and, with
    // --dpi, its resolution.
    static void stamp(QImage& image, const PictureOptions& options, const QString& title,
                      const QString& description);
    // The SVG's <desc>: the description, then the tool and the command.
    static QString svgDescription(const PictureOptions& options, const QString& description);
    // The title and description, made fit for XML and escaped.
    static void stamp(QSvgGenerator& generator, const PictureOptions& options,
                      const QString& title, const QString& description);

    // Dots per metre for a resolution in dots per inch, as print software
    // reads it back: rounded to the nearest whole dot.
    static int dotsPerMeter(int dpi);
    // The text with every character XML cannot hold (control characters
    // but tab and line breaks, lone surrogates, U+FFFE and U+FFFF) made
    // U+FFFD.
    static QString xmlSafe(const QString& text);
};
