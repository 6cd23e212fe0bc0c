/*
 * Lays a chart or page out in a graphics scene at one fixed size and renders it scaled into a PNG
 * or an SVG. A chart handed over whole first yields its title and description, then goes the same
 * way as a page. That path branches on the format: SVG is painted straight through the sink, PNG
 * into an image that is stamped with its metadata and then encoded.
 */
#include "chartfile.h"

#include "outputsink.h"
#include "sinkdevice.h"
#include "picturemetadata.h"
#include "pngoutput.h"

#include <QAbstractSeries>
#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsWidget>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

bool ChartFile::fitsInMemory(const PictureOptions& options)
{
    // Not filled: the pages are only reserved, so asking costs nothing.
    return !QImage(sizeFor(options), QImage::Format_ARGB32_Premultiplied).isNull();
}

QSize ChartFile::sizeFor(const PictureOptions& options)
{
    const int width = options.size.value_or(kSize.width());
    // Computed in double, so the product neither overflows nor truncates: a width of 1000 gives
    // 666.67, hence 667 rows.
    const auto height = static_cast<int>(
        std::lround(static_cast<double>(width) * kSize.height() / kSize.width()));
    return QSize(width, std::max(height, 1));
}

bool ChartFile::write(std::unique_ptr<QChart> chart, Format format, OutputSink& file,
                      const PictureOptions& options)
{
    const QString title = chart->title();
    QStringList shown;
    for (const QAbstractSeries* series : chart->series())
        shown.append(series->name());
    const QString description = QStringLiteral("%1: %2").arg(title, shown.join(QStringLiteral("; ")));

    // Rendering happens once and at once, so an animation would be caught part-way.
    chart->setAnimationOptions(QChart::NoAnimation);
    if (options.background == PictureOptions::Background::transparent)
        chart->setBackgroundVisible(false);
    return write(*chart, title, description, format, file, options);
}

bool ChartFile::write(QGraphicsWidget& page, const QString& title, const QString& description,
                      Format format, OutputSink& file, const PictureOptions& options)
{
    const QSize size = sizeFor(options);
    page.resize(kSize);
    // The scene lays the page out; it is handed back before the scene goes.
    QGraphicsScene scene;
    scene.addItem(&page);
    // Declared after the scene and so destroyed before it, on every return: a scene deletes the
    // items it still holds, and the page belongs to the caller.
    const struct Lent {
        QGraphicsScene& scene;
        QGraphicsWidget& page;
        ~Lent() { scene.removeItem(&page); }
    } lent{scene, page};
    const QRectF layout(QPointF(0, 0), kSize);
    scene.setSceneRect(layout);
    const QRectF area(QPointF(0, 0), size);

    if (format == Format::svg)
        return writeSvg(scene, title, description, file, options);

    QImage image = PictureMetadata::blankImage(size, options);
    if (image.isNull())
        return false;
    {
        // The painter's scope ends before the image is stamped and encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Rounding the height can put the area slightly off the layout's proportion; stretching
        // fills it to the edge.
        scene.render(&painter, area, layout, Qt::IgnoreAspectRatio);
    }
    PictureMetadata::stamp(image, options, title, description);
    return PngOutput::write(image, file);
}

bool ChartFile::writeSvg(QGraphicsScene& scene, const QString& title, const QString& description,
                         OutputSink& file, const PictureOptions& options)
{
    const QRectF layout(QPointF(0, 0), kSize);
    const QRectF area(QPointF(0, 0), sizeFor(options));
    SinkDevice device(file);
    QSvgGenerator generator;
    // Device, size and view box have to be set before painting begins.
    generator.setOutputDevice(&device);
    generator.setSize(area.size().toSize());
    generator.setViewBox(area);
    generator.setResolution(96);
    PictureMetadata::stamp(generator, options, title, description);
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    // No blank image lies under an SVG, so a white background is drawn as its first shape.
    if (options.background == PictureOptions::Background::white)
        painter.fillRect(area, Qt::white);
    scene.render(&painter, area, layout, Qt::IgnoreAspectRatio);
    // The generator writes through a text stream that drops a failed
    // write unsaid: the file knows.
    return painter.end() && !file.failed();
}
