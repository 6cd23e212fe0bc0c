/*
 * Renders a chart off screen through a graphics scene, straight into the output file as SVG or by
 * way of an image as PNG. The format is picked from the path's suffix, and the caller opens and
 * commits the file.
 */
#include "chartfile.h"

#include "outputfile.h"
#include "pngoutput.h"

#include <QChart>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

// Only the part after the last dot counts: "a.b.PNG" is PNG, while "chart" gives nothing.
std::optional<ChartFile::Format> ChartFile::formatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return Format::png;
    if (suffix == QLatin1String("svg"))
        return Format::svg;
    return std::nullopt;
}

bool ChartFile::write(std::unique_ptr<QChart> chart, Format format, OutputFile& file, QSize size)
{
    // An animated chart could be caught in mid-animation by the single render below.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->resize(size);
    // The scene lays the chart out and owns it from here on.
    QGraphicsScene scene;
    QChart* laidOut = chart.release();
    scene.addItem(laidOut);
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    const QRectF area(QPointF(0, 0), size);

    if (format == Format::svg) {
        // Declared before the painter, so that it outlives it. Device and size must be set before
        // begin().
        QSvgGenerator generator;
        generator.setOutputDevice(&file.device());
        generator.setSize(size);
        generator.setViewBox(area);
        generator.setResolution(96);
        generator.setTitle(laidOut->title());
        QPainter painter;
        if (!painter.begin(&generator))
            return false;
        painter.fillRect(area, Qt::white);
        scene.render(&painter, area, area);
        // The generator writes through a text stream that drops a failed
        // write unsaid: the file knows.
        return painter.end() && !file.failed();
    }

    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels.
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, area, area);
    }
    return PngOutput::write(image, file);
}
