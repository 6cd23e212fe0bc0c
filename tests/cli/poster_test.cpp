/*
 * Makes pictures of runs, writes them through OutputFile into a temporary folder, then reads the
 * files back and checks their metadata, background, placement, ink and legend. writePicture covers
 * the five kinds for the tests that compare them; Poster covers the pattern alone and keeps its
 * run, so that a test can measure the pixels against the element table. Patterns and analyses are
 * drawn while the run goes on, so the order counts: open the file, begin the picture, hand its
 * surface to the view, run, finish, commit. Divergence plots, sweeps and maps are painted
 * afterwards from the results of finished runs. The helpers report failure as a flag, which the
 * tests verify before looking at any pixel.
 */
#include "cli/testfiles.h"

#include "analysispicture.h"
#include "bifurcationchart.h"
#include "bifurcationdensity.h"
#include "chartfile.h"
#include "commandlineview.h"
#include "divergencechart.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "mappicture.h"
#include "maprunner.h"
#include "outputfile.h"
#include "parastichylines.h"
#include "patternanalysis.h"
#include "patternpicture.h"
#include "picturemetadata.h"
#include "plainnumberlocale.h"
#include "pngoutput.h"
#include "sweeprunner.h"

#include <QChart>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>

namespace {

enum class Kind { pattern, analysis, divergence, sweep, map };
using Format = ChartFile::Format;

// The texts are indexed by the parameter's numeric value, hence the cast. Every entry but Imax
// keeps its default.
CommandLineView::Texts textsWith(int imax)
{
    CommandLineView::Texts texts = CommandLineView::defaultTexts();
    texts[static_cast<std::size_t>(Parameter::Imax)] = std::to_string(imax);
    return texts;
}

// A pattern grown as the commands grow it, drawn on the surface given.
struct Grown {
    explicit Grown(int imax, DrawingSurface* picture = nullptr) : view(textsWith(imax), locale)
    {
        // The surface has to be with the view before the run starts, since the circles are drawn
        // as the run goes on. Without one, the run still fills the table and the view's
        // divergences, which is all the divergence plot needs.
        if (picture)
            view.addPicture(*picture);
        completed = DrawingRun(view, *table, locale).run().status == RunOutcome::Status::completed;
    }

    // Declared ahead of the view because members are built in the order of their declaration, and
    // the view's constructor is handed this locale. The table, too, exists by the time the
    // constructor's body dereferences it.
    const PlainNumberLocale locale;
    CommandLineView view;
    std::unique_ptr<ElementTable> table = std::make_unique<ElementTable>();
    bool completed = false;
};

// The picture of that kind written to `path` through the tool's own
// output, as its command writes it; false when anything failed.
bool writePicture(Kind kind, Format format, const PictureOptions& options, const QString& path)
{
    // Each early return below leaves before commit(), the last step, so a true result means that
    // the run, the drawing and the commit all succeeded.
    OutputFile file(fileBytes(path));
    if (!file.open())
        return false;
    bool written = false;
    switch (kind) {
    case Kind::pattern: {
        // The picture is declared before the run that draws on its surface, so it outlives it.
        // finish() is reached only after a completed run, as the && stops at the first failure.
        PatternPicture picture(format, file, options);
        if (!picture.begin())
            return false;
        const Grown grown(400, &picture.surface());
        written = grown.completed && picture.finish();
        break;
    }
    case Kind::analysis: {
        AnalysisPicture picture(format, file, options);
        if (!picture.begin())
            return false;
        const Grown grown(400, &picture.surface());
        // The bands can be worked out only once the run has filled the table, so they reach the
        // picture through finish() and not when it is built.
        const PatternAnalysis analysis(*grown.table, grown.view.elementsDrawn(),
                                       grown.view.divergences());
        written = grown.completed && picture.finish(*grown.table, analysis, analysis.bandsOfSize());
        break;
    }
    case Kind::divergence: {
        // No surface is passed: the chart is made after the run, from what the view has gathered.
        const Grown grown(400);
        written = grown.completed
                  && DivergenceChart(grown.view, std::nullopt, options).write(format, file, options);
        break;
    }
    case Kind::sweep: {
        const PlainNumberLocale locale;
        SweepRunner runner(Parameter::MM, textsWith(300), locale);
        const std::vector<double> values = {140, 150, 160};
        // Built from the same values as the sweep, because the index given to the callback says
        // which of them the divergences belong to. The callback holds the density by reference and
        // must be set before run(); the chart must come after it, when the density has been
        // filled.
        BifurcationDensity density(values);
        runner.onDivergences = [&density](std::size_t index,
                                          const std::vector<double>& divergences) {
            density.add(index, divergences);
        };
        const std::vector<SweepPoint> points = runner.run(values, 3);
        written = BifurcationChart(points, density, "MM", true, options).write(format, file, options);
        break;
    }
    case Kind::map: {
        const PlainNumberLocale locale;
        // Two values on each axis make a grid of four runs.
        const MapGrid grid =
            MapRunner(Parameter::M, Parameter::MM, textsWith(300), locale).run({128, 132}, {148, 152}, 4);
        // The map is painted as an image and written as PNG whatever `format` says, so a data row
        // asking for a map as SVG would get a PNG under the wrong name.
        written = PngOutput::write(MapPicture(grid, MapPicture::Measure::pair, options).paint(), file);
        break;
    }
    }
    return written && file.commit();
}

// The column names must match the names the tests fetch. The map has a single row because
// writePicture has only PNG for it.
void addEveryPicture()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Format>("format");
    QTest::addRow("pattern as png") << Kind::pattern << Format::png;
    QTest::addRow("pattern as svg") << Kind::pattern << Format::svg;
    QTest::addRow("analysis as png") << Kind::analysis << Format::png;
    QTest::addRow("analysis as svg") << Kind::analysis << Format::svg;
    QTest::addRow("divergence plot as png") << Kind::divergence << Format::png;
    QTest::addRow("divergence plot as svg") << Kind::divergence << Format::svg;
    QTest::addRow("sweep plot as png") << Kind::sweep << Format::png;
    QTest::addRow("sweep plot as svg") << Kind::sweep << Format::svg;
    QTest::addRow("map") << Kind::map << Format::png;
}

// The SVG's <title> and <desc>, read as XML.
std::pair<QString, QString> svgTitleAndDescription(const QByteArray& svg, QString* error)
{
    // The reader undoes XML escaping, so a command holding `a&b`, stored as `a&amp;b`, comes back
    // as `a&b` and can be compared with the original text.
    QXmlStreamReader xml(svg);
    QString title;
    QString description;
    // atEnd() also turns true at a parse error, so a malformed document ends the loop and is told
    // apart by hasError() below. `error` is left untouched on success; the caller passes an empty
    // string and tests whether it still is.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("title"))
            title = xml.readElementText();
        else if (xml.name() == QLatin1String("desc"))
            description = xml.readElementText();
    }
    if (xml.hasError())
        *error = xml.errorString();
    return {title, description};
}

// What a picture file shows, as pixels: a PNG read, an SVG rendered onto
// a transparent image of its own size.
QImage pixelsOf(const QString& path, Format format)
{
    // A file that can't be read gives a null image, and so does an invalid SVG below; callers
    // notice by isNull() or by the size. The 32-bit format is what lets drawnArea read whole scan
    // lines as QRgb.
    if (format == Format::png)
        return QImage(path).convertToFormat(QImage::Format_ARGB32);
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Clearing it to transparent, not white, also means that
    // a white background seen later was painted by the SVG itself.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Transparent looks at alpha alone, while white demands opaque white, as qRgb sets alpha to 255.
// So 0x00ffffff is background for a transparent picture but not for a white one, and 0xffffffff
// the other way round.
bool isBackground(QRgb pixel, PictureOptions::Background background)
{
    return background == PictureOptions::Background::transparent ? qAlpha(pixel) == 0
                                                                  : pixel == qRgb(255, 255, 255);
}

// The smallest rectangle holding every pixel that is not background.
QRect drawnArea(const QImage& image, PictureOptions::Background background)
{
    // Gathers one rectangle a row, a pixel high, from the first drawn pixel to the last. Ink at x
    // = 3 and 9 in row 5 gives 7 pixels from 3; adding x = 2 to 5 in row 6 makes the area 8 wide
    // and 2 high, from (2, 5). A picture of background only gives a null rectangle, of width 0.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // -1 marks a row in which nothing drawn has been found yet; such a row adds nothing to the
        // area.
        int left = -1;
        int right = -1;
        for (int x = 0; x < image.width(); ++x)
            if (!isBackground(line[x], background)) {
                if (left < 0)
                    left = x;
                right = x;
            }
        if (left >= 0)
            area |= QRect(left, y, right - left + 1, 1);
    }
    return area;
}

// Counts a faint antialiased pixel as much as a solid one. It goes through pixel(), which works in
// any image format, so a loaded PNG needs no conversion first.
long inkedPixels(const QImage& image)
{
    long count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    return count;
}

// Every circle of the run, in canvas pixels, out to the outer edge of its
// outline (one canvas pixel wide, centred on the circle).
QRectF patternExtent(const ElementTable& table, int last)
{
    // Elements are numbered from 1, and `last` is included. A circle of radius 10 reaches 10.5
    // with half its outline, so it takes up a square of 21 pixels around its centre.
    QRectF extent;
    for (int i = 1; i <= last; ++i) {
        const double reach = table.radius(i) + 0.5;
        extent |= QRectF(kPatternCentre + table.x(i) - reach, kPatternCentre + table.y(i) - reach,
                         2 * reach, 2 * reach);
    }
    return extent;
}

// The pattern picture of a run of `imax` elements, as PNG or SVG, and the
// run itself.
struct Poster {
    // A constructor has no result to return, so each step is folded into `ok`. The run is made
    // even if an earlier step failed, so `grown` is never null afterwards; its table means
    // something only when `ok` is true.
    Poster(Format format, const PictureOptions& options, int imax, const QString& path)
    {
        OutputFile file(fileBytes(path));
        ok = file.open();
        PatternPicture picture(format, file, options);
        ok = ok && picture.begin();
        grown = std::make_unique<Grown>(imax, &picture.surface());
        ok = ok && grown->completed && picture.finish() && file.commit();
    }

    std::unique_ptr<Grown> grown;
    bool ok = false;
};

} // namespace

// These let the data tables store the types and QFETCH take them out again. The macro specialises
// a Qt template, so it has to stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Format)
Q_DECLARE_METATYPE(PictureOptions::Background)
Q_DECLARE_METATYPE(std::optional<bool>)

class PosterTest : public QObject {
    Q_OBJECT

private slots:
    // The tool, its version and the command line that makes the picture
    // again, in a PNG's text chunks or an SVG's title and description,
    // whatever characters the command holds; and the resolution asked for.
    void everyPictureSaysHowItWasMade_data() { addEveryPicture(); }
    // Called once for each row of addEveryPicture, with a folder of its own each time.
    void everyPictureSaysHowItWasMade()
    {
        QFETCH(Kind, kind);
        QFETCH(Format, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(format == Format::png ? "p.png" : "p.svg");
        PictureOptions options;
        options.software = "orbelle-cli 9.8.7";
        // The text holds characters that XML has to escape and an Ω, which is outside Latin-1, the
        // encoding of PNG's plain text chunks. It plays no part in the run, whose settings
        // writePicture chooses itself.
        options.command = "orbelle-cli --f1 360 --Imax 400 --png 'a&b <c> \"Ω\".png' --dpi 300";
        options.dpi = 300;
        QVERIFY(writePicture(kind, format, options, path));

        if (format == Format::png) {
            QImageReader reader(path);
            QCOMPARE(reader.text(PictureMetadata::kSoftwareKey), QString::fromStdString(options.software));
            QCOMPARE(reader.text(PictureMetadata::kParametersKey), QString::fromStdString(options.command));
            QVERIFY(!reader.text(PictureMetadata::kTitleKey).isEmpty());
            QVERIFY(!reader.text(PictureMetadata::kDescriptionKey).isEmpty());
            const QImage image = reader.read();
            QVERIFY(!image.isNull());
            // 300 dpi is 11811.02 dots a metre, stored whole; read back and
            // rounded it is 300 again.
            QCOMPARE(image.dotsPerMeterX(), 11811);
            QCOMPARE(image.dotsPerMeterY(), 11811);
            QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 300);
        } else {
            QString error;
            const auto [title, description] = svgTitleAndDescription(contents(path), &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(!title.isEmpty());
            QVERIFY2(description.contains(QString::fromStdString(options.software)), qPrintable(description));
            QVERIFY2(description.contains(QString::fromStdString(options.command)), qPrintable(description));
            // Well-formed XML need not be a drawing, so the renderer has to accept the file too.
            QVERIFY(QSvgRenderer(path).isValid());
        }
    }

    // White pictures are opaque to the corners; transparent ones leave
    // them clear, and still show their drawing.
    void theBackgroundIsWhiteOrTransparent_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Format>("format");
        QTest::addColumn<PictureOptions::Background>("background");
        const std::vector<std::tuple<const char*, Kind, Format>> pictures = {
            {"pattern as png", Kind::pattern, Format::png},
            {"pattern as svg", Kind::pattern, Format::svg},
            {"analysis as png", Kind::analysis, Format::png},
            {"analysis as svg", Kind::analysis, Format::svg},
            {"divergence plot as png", Kind::divergence, Format::png},
            {"sweep plot as svg", Kind::sweep, Format::svg},
            {"map", Kind::map, Format::png},
        };
        // Each picture gives two rows, such as "map, white" and "map, transparent".
        for (const auto& [name, kind, format] : pictures) {
            QTest::addRow("%s, white", name) << kind << format << PictureOptions::Background::white;
            QTest::addRow("%s, transparent", name)
                << kind << format << PictureOptions::Background::transparent;
        }
    }
    void theBackgroundIsWhiteOrTransparent()
    {
        QFETCH(Kind, kind);
        QFETCH(Format, format);
        QFETCH(PictureOptions::Background, background);
        QTemporaryDir dir;
        const QString path = dir.filePath(format == Format::png ? "p.png" : "p.svg");
        PictureOptions options;
        options.background = background;
        QVERIFY(writePicture(kind, format, options, path));
        const QImage image = pixelsOf(path, format);
        QVERIFY(!image.isNull());
        // The last pixel is one less than the size: in a picture 702 wide it is 701.
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        for (const QPoint& corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom),
                                     QPoint(right, bottom)})
            QVERIFY2(isBackground(image.pixel(corner), background),
                     qPrintable(QStringLiteral("%1, %2: %3")
                                    .arg(corner.x())
                                    .arg(corner.y())
                                    .arg(image.pixel(corner), 8, 16)));
        // Blank pictures would pass the corner checks, so the drawing must also span more than a
        // quarter each way: at least 176 pixels in a picture 702 wide, as 702 / 4 is 175 in whole
        // numbers.
        const QRect drawn = drawnArea(image, background);
        QVERIFY(drawn.width() > image.width() / 4 && drawn.height() > image.height() / 4);
    }

    // A pattern of 2000 elements overflows the canvas: scaled with the
    // canvas it is cut at all four edges of the picture; fitted, all of it
    // lies inside a background margin on every side, centred, filling the
    // picture's width or height.
    void aFittedPatternFillsThePictureWithinAMargin_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("imax");
        QTest::addRow("full table, canvas side") << Format::png << 702 << 2000;
        QTest::addRow("full table, poster") << Format::png << 3000 << 2000;
        QTest::addRow("full table, poster, svg") << Format::svg << 3000 << 2000;
        QTest::addRow("small pattern, large picture") << Format::png << 1500 << 300;
        QTest::addRow("small pattern, svg") << Format::svg << 702 << 300;
    }
    void aFittedPatternFillsThePictureWithinAMargin()
    {
        QFETCH(Format, format);
        QFETCH(int, side);
        QFETCH(int, imax);
        QTemporaryDir dir;
        const QString suffix = format == Format::png ? ".png" : ".svg";
        PictureOptions options;
        options.size = side;
        // Poster does all its work in its constructor, so `options` can be changed for the second
        // picture without touching the first.
        const Poster cut(format, options, imax, dir.filePath("cut" + suffix));
        options.fit = true;
        const Poster fitted(format, options, imax, dir.filePath("fitted" + suffix));
        QVERIFY(cut.ok && fitted.ok);

        const auto white = PictureOptions::Background::white;
        const QImage unfitted = pixelsOf(dir.filePath("cut" + suffix), format);
        const QRect spilled = drawnArea(unfitted, white);
        // An area equal to the whole picture means ink in the first and last row and column. The
        // rows of 300 elements make no such claim, so they skip this.
        if (imax == 2000)
            QCOMPARE(spilled, QRect(0, 0, side, side));

        const QImage image = pixelsOf(dir.filePath("fitted" + suffix), format);
        QCOMPARE(image.size(), QSize(side, side));
        const QRect drawn = drawnArea(image, white);
        // The margin is 14 pixels for a side of 702, 30 for 1500 and 60 for 3000. QRect's right()
        // is the last pixel inside, so with a side of 702 it may be 687 at most, leaving columns
        // 688 to 701 clear.
        const int margin = std::max(2, side / 50);
        QVERIFY2(drawn.left() >= margin && drawn.top() >= margin
                     && drawn.right() < side - margin && drawn.bottom() < side - margin,
                 qPrintable(QStringLiteral("drawn from (%1, %2) to (%3, %4) of %5")
                                .arg(drawn.left()).arg(drawn.top())
                                .arg(drawn.right()).arg(drawn.bottom()).arg(side)));
        // Only the longer side has to fill the picture, since a pattern need not be as wide as it
        // is high.
        QVERIFY2(std::max(drawn.width(), drawn.height()) > side * 0.9,
                 qPrintable(QStringLiteral("%1 × %2").arg(drawn.width()).arg(drawn.height())));
        // center() rounds to whole pixels: a drawing from 14 to 687 has its centre at 350, while
        // half of 702 is 351. The two pixels allowed take in that rounding.
        QVERIFY(std::abs(drawn.center().x() - side / 2.0) <= 2);
        QVERIFY(std::abs(drawn.center().y() - side / 2.0) <= 2);
        // Nothing cut off: the drawing has the whole pattern's proportions.
        const QRectF extent = patternExtent(*fitted.grown->table, imax);
        // Taken from the longer sides, so the comparison below really tests the shorter one. An
        // extent of 1000 × 950 drawn 660 wide gives 0.66 and should be 627 high; 600 would mean
        // that something was cut off.
        const double scale = std::max(drawn.width(), drawn.height())
                             / std::max(extent.width(), extent.height());
        QVERIFY2(std::abs(drawn.width() - extent.width() * scale) <= 3
                     && std::abs(drawn.height() - extent.height() * scale) <= 3,
                 qPrintable(QStringLiteral("%1 × %2 drawn, %3 × %4 scaled")
                                .arg(drawn.width()).arg(drawn.height())
                                .arg(extent.width() * scale).arg(extent.height() * scale)));
    }

    // Fitted, the outlines are the canvas's pen scaled with the pattern:
    // twice the side, twice the width, and four times the ink, but for the
    // antialiased rims, one pixel at any scale. Outlines of one width at
    // every scale would give little more than twice the ink.
    void fittedOutlinesScaleWithThePattern()
    {
        QTemporaryDir dir;
        PictureOptions options;
        options.fit = true;
        options.size = 1000;
        const Poster small(Format::png, options, 2000, dir.filePath("small.png"));
        options.size = 2000;
        const Poster large(Format::png, options, 2000, dir.filePath("large.png"));
        QVERIFY(small.ok && large.ok);
        // The cast keeps the fraction: in whole numbers a ratio of 3.8 would become 3 and fall
        // below the lower bound.
        const double ratio = static_cast<double>(inkedPixels(QImage(dir.filePath("large.png"))))
                             / inkedPixels(QImage(dir.filePath("small.png")));
        QVERIFY2(ratio > 3.4 && ratio < 4.4, qPrintable(QString::number(ratio)));
    }

    // The compact SVG shows what the PNG shows: the same circles, fills and
    // placement, fitted or not.
    void theSvgShowsWhatThePngShows_data()
    {
        QTest::addColumn<bool>("fit");
        QTest::addColumn<int>("side");
        QTest::addRow("canvas") << false << 702;
        QTest::addRow("larger") << false << 1000;
        QTest::addRow("fitted") << true << 800;
    }
    void theSvgShowsWhatThePngShows()
    {
        QFETCH(bool, fit);
        QFETCH(int, side);
        QTemporaryDir dir;
        PictureOptions options;
        options.fit = fit;
        options.size = side;
        const Poster png(Format::png, options, 1200, dir.filePath("p.png"));
        const Poster svg(Format::svg, options, 1200, dir.filePath("p.svg"));
        QVERIFY(png.ok && svg.ok);
        const QImage a = pixelsOf(dir.filePath("p.png"), Format::png);
        const QImage b = pixelsOf(dir.filePath("p.svg"), Format::svg);
        // The sizes must agree before the loop, which reads both images at coordinates taken from
        // the first.
        QCOMPARE(b.size(), a.size());
        // Antialiasing differs along the outlines' edges, no more: a
        // circle missing, moved or filled otherwise would be thousands of
        // pixels apart.
        double difference = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                difference += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                              + std::abs(qBlue(p) - qBlue(q));
            }
        // The mean difference for one colour channel of one pixel, from 0 to 255. A black pixel
        // against a white one adds 765, so at 702 × 702 the limit of 0.5 is reached by about 966
        // such pixels.
        difference /= 3.0 * a.width() * a.height();
        QVERIFY2(difference < 0.5, qPrintable(QString::number(difference)));
    }

    // The analysis draws its pattern in plain outlines unless the marking
    // is asked for, and its legend beside the pattern names each drawn
    // stretch's pair and its families' colours.
    void theAnalysisHasALegendAndNoMarkingUnlessAsked_data()
    {
        // An empty optional stands for an option not given, which has to give the same picture as
        // an explicit refusal.
        QTest::addColumn<std::optional<bool>>("marking");
        QTest::addColumn<bool>("filled");
        QTest::addRow("as it comes") << std::optional<bool>() << false;
        QTest::addRow("marking asked") << std::optional<bool>(true) << true;
        QTest::addRow("marking refused") << std::optional<bool>(false) << false;
    }
    void theAnalysisHasALegendAndNoMarkingUnlessAsked()
    {
        QFETCH(std::optional<bool>, marking);
        QFETCH(bool, filled);
        QTemporaryDir dir;
        PictureOptions options;
        options.marking = marking;
        OutputFile svgFile(fileBytes(dir.filePath("a.svg")));
        OutputFile pngFile(fileBytes(dir.filePath("a.png")));
        QVERIFY(svgFile.open() && pngFile.open());
        AnalysisPicture svg(Format::svg, svgFile, options);
        AnalysisPicture png(Format::png, pngFile, options);
        QVERIFY(svg.begin() && png.begin());
        const PlainNumberLocale locale;
        CommandLineView view(CommandLineView::defaultTexts(), locale);
        // Both pictures hang on one view, so a single run draws them and what is found in the SVG
        // and in the PNG comes from the same pattern.
        view.addPicture(svg.surface());
        view.addPicture(png.surface());
        const auto table = std::make_unique<ElementTable>();
        QCOMPARE(DrawingRun(view, *table, locale).run().status, RunOutcome::Status::completed);
        const PatternAnalysis analysis(*table, view.elementsDrawn(), view.divergences());
        const std::vector<PatternAnalysis::Band> bands = analysis.bandsOfSize();
        QVERIFY(svg.finish(*table, analysis, bands) && png.finish(*table, analysis, bands));
        QVERIFY(svgFile.commit() && pngFile.commit());

        // The default pattern's bands, as its table shows them.
        const std::vector<AnalysisPicture::LegendRow> rows = AnalysisPicture::legendRows(bands);
        QStringList texts;
        for (const AnalysisPicture::LegendRow& row : rows)
            texts.append(row.text);
        QCOMPARE(texts, (QStringList{"1–100  8/13 Fibonacci", "101–200  13/21 Fibonacci",
                                     "201–400  21/34 Fibonacci", "401–1200  34/55 Fibonacci"}));
        // A row lists the indices of the bands it joins: 201–400 is bands 2 and 3, and 401–1200 is
        // eight bands, each of 100 elements.
        QCOMPARE(rows[2].bands, (std::vector<std::size_t>{2, 3}));
        QCOMPARE(rows[3].bands.size(), std::size_t{8});

        const QByteArray document = contents(dir.filePath("a.svg"));
        // Tied to the tags at both ends, the search finds a label only when it is the whole text
        // of its element.
        for (const QString& text : texts)
            QVERIFY2(document.contains('>' + text.toUtf8() + "</text>"), qPrintable(text));
        // Each drawn family's swatch is in the legend.
        const QImage image(dir.filePath("a.png"));
        // Rounded outwards to whole pixels, so that no part of the legend is missed by the search.
        const QRect legend = AnalysisPicture::legendArea(bands, 702).toAlignedRect();
        for (const AnalysisPicture::LegendRow& row : rows) {
            // Checked before the dereference in the next line; a row without a drawn stretch would
            // have no colours to look for.
            QVERIFY(row.drawn);
            const ParastichyLines::Colours colours = ParastichyLines::colours(*row.drawn);
            for (const QColor& colour : {colours.m, colours.n}) {
                // The match is exact, so a blended edge pixel doesn't count: the swatch needs at
                // least one pixel of the pure colour. `found` ends both loops at the first one.
                bool found = false;
                for (int y = legend.top(); y <= legend.bottom() && !found; ++y)
                    for (int x = legend.left(); x <= legend.right() && !found; ++x)
                        found = image.pixelColor(x, y) == colour;
                QVERIFY2(found, qPrintable(row.text + ' ' + colour.name()));
            }
        }
        // No circle reaches under the legend.
        for (int i = 1; i <= view.elementsDrawn(); ++i) {
            // Each circle is tested by its own square, not through patternExtent, whose single
            // rectangle would also cover corners that no circle reaches.
            const double reach = table->radius(i) + 0.5;
            const QRectF circle(kPatternCentre + table->x(i) - reach,
                                kPatternCentre + table->y(i) - reach, 2 * reach, 2 * reach);
            QVERIFY2(!circle.intersects(AnalysisPicture::legendArea(bands, 702)),
                     qPrintable(QString::number(i)));
        }

        // The marking's colours fill circles only when asked for.
        const QRegularExpression markingFill(QStringLiteral("<g fill=\"#(ff0000|00ff00|0000ff)\""));
        // Compared with `filled` and not merely required, so the test fails both when the marking
        // is missing and when it appears unasked.
        QCOMPARE(QString::fromUtf8(document).contains(markingFill), filled);
        long pureRed = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                pureRed += image.pixel(x, y) == qRgb(255, 0, 0);
        // The PNG is held to the same rule by its pixels, with up to 100 of pure red allowed in a
        // picture without marking.
        QCOMPARE(pureRed > 100, filled);
        // A state written once per stretch, not per circle: the default
        // analysis stays a small file.
        if (!filled)
            QVERIFY2(document.size() < 200000, qPrintable(QString::number(document.size())));
    }
};

// Supplies a main that creates the application object before any test runs, which drawing text and
// charts depends on. As the Q_OBJECT class is defined in a .cpp, its moc output is included here,
// after the class it refers to.
QTEST_MAIN(PosterTest)
#include "poster_test.moc"
