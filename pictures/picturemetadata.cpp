/*
 * Makes the blank images that pictures are painted on and records in a picture its title,
 * description, software and command. A PNG takes them as separate texts; for an SVG the software
 * and command are folded into the description, which goes through xmlSafe() and, for a
 * QSvgGenerator, is escaped as well.
 */
#include "picturemetadata.h"

#include <QSvgGenerator>

#include <cmath>

QColor PictureMetadata::backgroundColour(const PictureOptions& options)
{
    return options.background == PictureOptions::Background::transparent ? QColor(Qt::transparent)
                                                                          : QColor(Qt::white);
}

QImage PictureMetadata::blankImage(QSize size, const PictureOptions& options)
{
    const bool transparent = options.background == PictureOptions::Background::transparent;
    QImage image(size, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (!image.isNull())
        image.fill(backgroundColour(options));
    return image;
}

int PictureMetadata::dotsPerMeter(int dpi)
{
    // An inch is 0.0254 m, so 300 dpi is 300 / 0.0254 = 11811.02, stored as 11811.
    return static_cast<int>(std::lround(dpi / 0.0254));
}

void PictureMetadata::stamp(QImage& image, const PictureOptions& options, const QString& title,
                            const QString& description)
{
    const auto set = [&image](QLatin1StringView key, const QString& value) {
        if (!value.isEmpty())
            image.setText(key, value);
    };
    set(kTitleKey, title);
    set(kDescriptionKey, description);
    set(kSoftwareKey, QString::fromStdString(options.software));
    set(kParametersKey, QString::fromStdString(options.command));
    // Without a dpi the image keeps the resolution it already has.
    if (options.dpi) {
        image.setDotsPerMeterX(dotsPerMeter(*options.dpi));
        image.setDotsPerMeterY(dotsPerMeter(*options.dpi));
    }
}

// Joins only the lines that have something to say, so that an empty fact leaves no blank line. The
// result is fit for XML but not escaped: the generator's stamp() escapes it afterwards.
QString PictureMetadata::svgDescription(const PictureOptions& options, const QString& description)
{
    QStringList lines;
    if (!description.isEmpty())
        lines.append(description);
    if (!options.software.empty())
        lines.append(QStringLiteral("Made with %1.").arg(QString::fromStdString(options.software)));
    if (!options.command.empty())
        lines.append(QStringLiteral("Parameters: %1").arg(QString::fromStdString(options.command)));
    return xmlSafe(lines.join(QLatin1Char('\n')));
}

void PictureMetadata::stamp(QSvgGenerator& generator, const PictureOptions& options,
                            const QString& title, const QString& description)
{
    // Qt's generator writes them into the document as they are.
    generator.setTitle(xmlSafe(title).toHtmlEscaped());
    generator.setDescription(svgDescription(options, description).toHtmlEscaped());
}

QString PictureMetadata::xmlSafe(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        // A high and a low surrogate in a row are one character above U+FFFF. Both are copied and
        // the index steps past the second, or the test below would replace each half as a lone
        // surrogate.
        if (c.isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate()) {
            safe.append(c);
            safe.append(text[++k]);
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed = u == '\t' || u == '\n' || u == '\r'
                             || (u >= 0x20 && !c.isSurrogate() && u != 0xfffe && u != 0xffff);
        safe.append(allowed ? c : QChar(QChar::ReplacementCharacter));
    }
    return safe;
}
