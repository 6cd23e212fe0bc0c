/*
 * Runs whole analyses of the drawing in memory or to a temporary file, then checks the pictures
 * written from them against the analysis itself. A run is made from changed parameter texts, its
 * bands are computed, and the picture is finished and committed; the tests then read the PNG's
 * pixels or the SVG's strokes back and compare them with joins and areas computed separately. Two
 * tests share one set of parameter rows, while the legend test has rows of its own for format,
 * side and background. Results are to be used only after the success flag has been checked, since
 * a failed write leaves no run behind.
 */
#include "cli/testfiles.h"

#include "analysispicture.h"
#include "commandlineview.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "outputfile.h"
#include "parastichylines.h"
#include "patternanalysis.h"
#include "patternpicture.h"
#include "plainnumberlocale.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace {

using Texts = QList<QPair<QString, QString>>;
using Format = AnalysisPicture::Format;

// Starts from the default texts and overwrites those whose parameter name matches exactly. A name
// that matches no parameter changes nothing and gives no error, so a misspelt name in a test row
// would quietly test the defaults.
CommandLineView::Texts textsWith(const Texts& changes)
{
    CommandLineView::Texts texts = CommandLineView::defaultTexts();
    for (const auto& [name, text] : changes)
        for (std::size_t p = 0; p < kParameterCount; ++p)
            if (name == QString::fromUtf8(parameterName(static_cast<Parameter>(p)).data()))
                texts[p] = text.toStdString();
    return texts;
}

// A run analysed as `orbelle-cli analyse` analyses it, drawn as its
// pictures are (into `pictures`, which must outlive it).
struct Analysed {
    Analysed(const Texts& changes, int bandCount, std::vector<AnalysisPicture*> pictures = {})
        : view(textsWith(changes), locale)
    {
        // The surfaces have to be added before the run starts, because the run draws while it goes
        // and the analysis below needs its finished table.
        for (AnalysisPicture* picture : pictures)
            view.addPicture(picture->surface());
        // A run that stops early is still analysed, so callers that care must look at the flag;
        // nothing here throws or returns on failure.
        completed = DrawingRun(view, *table, locale).run().status == RunOutcome::Status::completed;
        analysis = std::make_unique<PatternAnalysis>(*table, view.elementsDrawn(), view.divergences());
        // A count of 0 means that no number of bands was asked for, and the analysis picks bands
        // by size instead; a positive count is passed on as it is.
        bands = bandCount > 0 ? analysis->bands(bandCount) : analysis->bandsOfSize();
    }

    // Members are initialised in the order they are declared, not in the order of the
    // constructor's list. The locale must stay above the view, whose constructor takes it.
    const PlainNumberLocale locale{'.'};
    CommandLineView view;
    // Declared before the analysis that is built from it, so it is also destroyed after it.
    std::unique_ptr<ElementTable> table = std::make_unique<ElementTable>();
    bool completed = false;
    std::unique_ptr<PatternAnalysis> analysis;
    std::vector<PatternAnalysis::Band> bands;
};

// An analysis picture written to `path`; false when anything failed.
struct Written {
    // Does everything in the constructor: open the file, begin the picture, run and analyse,
    // finish, commit. If opening or beginning fails it returns early with ok false and run null,
    // so a test must verify ok before it follows run.
    Written(Format format, const PictureOptions& options, const Texts& changes, int bandCount,
            const QString& path)
    {
        OutputFile file(fileBytes(path));
        AnalysisPicture picture(format, file, options);
        if (!file.open() || !picture.begin())
            return;
        run = std::make_unique<Analysed>(changes, bandCount, std::vector{&picture});
        // The chain stops at its first failure: an incomplete run is not finished as a picture,
        // and an unfinished picture is not committed.
        ok = run->completed && picture.finish(*run->table, *run->analysis, run->bands)
             && file.commit();
    }
    std::unique_ptr<Analysed> run;
    bool ok = false;
};

// The lines an SVG strokes over a pattern of the canvas's side, by
// colour: drawn in canvas pixels, untransformed. The legend's swatches lie
// beside the pattern, placed by a transform.
std::map<QString, std::vector<QLineF>> linesOf(const QByteArray& svg)
{
    // Keys are the stroke texts as the SVG has them. The test looks them up by QColor::name(), so
    // both must have the form "#rrggbb". Within a colour the lines keep the order of the document,
    // which the comparison line by line relies on.
    std::map<QString, std::vector<QLineF>> lines;
    QXmlStreamReader xml(svg);
    QString stroke;
    // Both this flag and the stroke describe the group opened last. End tags are skipped, so a
    // group's attributes hold until the next group starts, even past its own end.
    bool placed = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("g")) {
            stroke = xml.attributes().value("stroke").toString();
            placed = xml.attributes().hasAttribute("transform");
        }
        if (xml.name() == QLatin1String("polyline") && !placed) {
            // The points come as pairs such as "10,20 30,40 ". Splitting at commas and blanks and
            // dropping empty parts, as after the trailing blank, leaves the four numbers 10, 20,
            // 30 and 40.
            const QStringList ends = xml.attributes().value("points").toString().split(
                QRegularExpression("[ ,]"), Qt::SkipEmptyParts);
            const QLineF line(ends[0].toDouble(), ends[1].toDouble(), ends[2].toDouble(),
                              ends[3].toDouble());
            if (ends.size() == 4)
                lines[stroke].push_back(line);
        }
    }
    return lines;
}

// CIE L*a*b* of an sRGB colour, for how far apart two colours look.
std::array<double, 3> lab(const QColor& colour)
{
    // Undoes the sRGB transfer curve, since the matrix below holds for linear light only: a
    // channel of 0.5 becomes about 0.214, while 0 and 1 stay as they are.
    const auto linear = [](double c) {
        return c > 0.04045 ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92;
    };
    const double r = linear(colour.redF());
    const double g = linear(colour.greenF());
    const double b = linear(colour.blueF());
    // The divisors scale x and z to the D65 white point. For white the first row sums to 0.9505,
    // so x, y and z all come out near 1, which gives L* near 100 and a* and b* near 0.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The cube root is replaced by a straight line near zero. For black f gives 16/116, so L* is
    // 116 * 16/116 - 16 = 0.
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The straight distance in L*a*b*, in which black and white lie about 100 apart. The tests ask for
// at least 30 between two colours.
double apart(const QColor& a, const QColor& b)
{
    const auto p = lab(a);
    const auto q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// Hues run round a circle from 0 to 359, so the warm side wraps past red: 300 to 359 and 0 to 60.
// Qt gives a grey the hue -1, which counts as warm here.
bool warm(const QColor& colour)
{
    const int hue = colour.hslHue();
    return hue <= 60 || hue >= 300;
}

// The analyses the pictures are checked on.
void addAnalyses()
{
    QTest::addColumn<Texts>("changes");
    QTest::addColumn<int>("bandCount");
    // A band count of 0 leaves the choice of bands to the analysis. The texts in these rows are
    // matched literally in eachFamilyHasItsNumber, which expects no band with two families from
    // three of them, so change both places together.
    QTest::addRow("defaults") << Texts{} << 0;
    QTest::addRow("Lucas angles") << Texts{{"M", "96"}, {"MM", "104"}} << 0;
    QTest::addRow("24 bands asked") << Texts{} << 24;
    QTest::addRow("3 bands asked") << Texts{} << 3;
    QTest::addRow("2000 elements") << Texts{{"Imax", "2000"}} << 0;
    QTest::addRow("many pairs")
        << Texts{{"M", "100"}, {"MM", "110"}, {"stepsPerDegree", "20"}, {"Imax", "600"}} << 0;
    QTest::addRow("rows") << Texts{{"M", "90"}, {"MM", "90"}} << 0;
    QTest::addRow("arms") << Texts{{"M", "179.5"}, {"MM", "179.5"}} << 0;
    QTest::addRow("seeds alone") << Texts{{"Imax", "3"}} << 3;
}

} // namespace

// Lets Format serve as a column type of a data table. The macro specialises a Qt template and so
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Format)

class AnalysisPictureTest : public QObject {
    Q_OBJECT

private slots:
    // Every colour over the pattern stands for one family of one stretch
    // of bands: no two stretches share a colour, a stretch's two families
    // differ (warm m, cool n), and every colour can be told from every
    // other one and from the marking's. The lines drawn in each colour are
    // that family's joins, all of them.
    void everyColourStandsForOneFamily_data() { addAnalyses(); }
    void everyColourStandsForOneFamily()
    {
        QFETCH(Texts, changes);
        QFETCH(int, bandCount);
        QTemporaryDir dir;
        const Written svg(Format::svg, {}, changes, bandCount, dir.filePath("a.svg"));
        QVERIFY(svg.ok);
        const std::vector<PatternAnalysis::Band>& bands = svg.run->bands;
        const std::vector<AnalysisPicture::LegendRow> rows = AnalysisPicture::legendRows(bands);

        // Built from the analysis alone, without looking at the file, and compared with the
        // strokes of the SVG at the end. The lines are pushed in the order of rows, bands and
        // joins, which must be the order of drawing.
        std::map<QString, std::vector<QLineF>> expected;
        std::map<QString, QString> meaning; // colour -> what it stands for
        std::vector<QColor> colours;
        std::set<std::size_t> drawnIndices;
        // Element positions are relative to the pattern's centre. The default options leave the
        // picture at the canvas's side, so shifting by the centre is enough and no scale is
        // applied.
        const auto point = [&svg](int i) {
            return QPointF(kPatternCentre + svg.run->table->x(i), kPatternCentre + svg.run->table->y(i));
        };
        for (const AnalysisPicture::LegendRow& row : rows) {
            if (!row.drawn)
                continue;
            // The insertion fails when the index is already in the set, which means that two
            // legend rows would share a pair of colours.
            QVERIFY(drawnIndices.insert(*row.drawn).second);
            const ParastichyLines::Colours pair = ParastichyLines::colours(*row.drawn);
            bool twoFamilies = false;
            for (const std::size_t b : row.bands) {
                const ParastichyLines::Families families =
                    ParastichyLines::familiesOf(*svg.run->analysis, bands[b]);
                for (const auto& [joins, colour, name] :
                     {std::tuple{&families.m, pair.m, "m"}, std::tuple{&families.n, pair.n, "n"}}) {
                    for (const auto& [inner, outer] : *joins)
                        expected[colour.name()].push_back(QLineF(point(inner), point(outer)));
                    if (!joins->empty()) {
                        const QString what = row.text + QStringLiteral(", ") + name;
                        // try_emplace keeps an earlier meaning and returns it. Several bands of
                        // one row give the same text and pass; a second row or the other family
                        // using the colour gives a different text and fails.
                        QVERIFY2(meaning.try_emplace(colour.name(), what).first->second == what,
                                 qPrintable(colour.name() + " stands for " + meaning[colour.name()]
                                            + " and " + what));
                    }
                }
                twoFamilies = twoFamilies || !families.n.empty();
            }
            colours.push_back(pair.m);
            QVERIFY(warm(pair.m));
            // The n colour joins the comparison only if some band of the row has n joins.
            // Otherwise it is not on the picture and need not differ from anything.
            if (twoFamilies) {
                colours.push_back(pair.n);
                QVERIFY2(!warm(pair.n), qPrintable(pair.n.name()));
            }
        }
        QVERIFY(drawnIndices.size() <= ParastichyLines::kMostDrawn);
        // The set holds distinct indices, so finding each number below its size proves that they
        // run from 0 without a gap: {0, 1, 2} passes, {0, 2} fails because 1 is missing.
        for (std::size_t k = 0; k < drawnIndices.size(); ++k)
            QVERIFY(drawnIndices.count(k));
        for (std::size_t a = 0; a < colours.size(); ++a) {
            for (std::size_t b = a + 1; b < colours.size(); ++b)
                QVERIFY2(apart(colours[a], colours[b]) >= 30,
                         qPrintable(colours[a].name() + " and " + colours[b].name()));
            for (const QColor marking : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
                QVERIFY2(apart(colours[a], marking) >= 30, qPrintable(colours[a].name()));
        }

        // The drawn stretches are the outermost that have lines.
        bool drawnFurtherOut = false;
        // Walks the rows from the last to the first. A row with joins may go undrawn only when
        // every pair of colours is taken, and the first drawn row met on this way must have index
        // 0.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            const bool lines = std::any_of(row->bands.begin(), row->bands.end(),
                                           [&bands](std::size_t b) { return !bands[b].joinSteps.empty(); });
            if (lines && !row->drawn)
                QVERIFY2(drawnIndices.size() == ParastichyLines::kMostDrawn, qPrintable(row->text));
            QVERIFY(!(row->drawn && !drawnFurtherOut && *row->drawn != 0));
            drawnFurtherOut = drawnFurtherOut || row->drawn.has_value();
        }

        const std::map<QString, std::vector<QLineF>> drawn =
            linesOf(contents(dir.filePath("a.svg")));
        // Equal numbers of colours, together with the lookup of each expected one below, rule out
        // strokes in a colour that no family accounts for.
        QCOMPARE(drawn.size(), expected.size());
        for (const auto& [colour, lines] : expected) {
            QVERIFY2(drawn.count(colour), qPrintable(colour));
            const std::vector<QLineF>& shown = drawn.at(colour);
            QCOMPARE(shown.size(), lines.size());
            // Compares end points in order, inner with inner and outer with outer. The small
            // tolerance allows for coordinates being rounded when they are written as text.
            for (std::size_t k = 0; k < lines.size(); ++k)
                QVERIFY2(QLineF(shown[k].p1(), lines[k].p1()).length() < 0.005
                             && QLineF(shown[k].p2(), lines[k].p2()).length() < 0.005,
                         qPrintable(colour + QStringLiteral(" line %1").arg(k)));
        }
    }

    // A band's joins split into its two families: the joins given to m
    // have m for their mean difference, those given to n have n, as the
    // analysis counts a family's spirals.
    void eachFamilyHasItsNumber_data() { addAnalyses(); }
    void eachFamilyHasItsNumber()
    {
        QFETCH(Texts, changes);
        QFETCH(int, bandCount);
        const Analysed run(changes, bandCount);
        int split = 0;
        for (const PatternAnalysis::Band& band : run.bands) {
            const ParastichyLines::Families families = ParastichyLines::familiesOf(*run.analysis, band);
            // The split may neither drop a join nor give one to both families without changing the
            // total.
            QCOMPARE(families.m.size() + families.n.size(), run.analysis->pairJoins(band).size());
            // The mean of outer minus inner index: joins (1, 9), (2, 10) and (3, 12) differ by 8,
            // 8 and 9 and give about 8.33, within 0.5 of an m of 8. An empty list would divide by
            // zero, so bands lacking either family are skipped before it is called.
            const auto mean = [](const std::vector<std::pair<int, int>>& joins) {
                double sum = 0;
                for (const auto& [inner, outer] : joins)
                    sum += outer - inner;
                return sum / static_cast<double>(joins.size());
            };
            if (band.nSteps.empty()) {
                QVERIFY(families.n.empty());
                continue;
            }
            if (families.m.empty() || families.n.empty())
                continue;
            ++split;
            QVERIFY2(std::abs(mean(families.m) - band.m) <= 0.5 && std::abs(mean(families.n) - band.n) <= 0.5,
                     qPrintable(QStringLiteral("%1–%2, %3/%4: %5 and %6")
                                    .arg(band.first).arg(band.last).arg(band.m).arg(band.n)
                                    .arg(mean(families.m)).arg(mean(families.n))));
        }
        // Guards against a test that passes because every band was skipped: other rows must have
        // at least one band with both families, and these three must have none.
        const bool spirals = !changes.contains({"M", "90"}) && !changes.contains({"M", "179.5"})
                             && !changes.contains({"Imax", "3"});
        QCOMPARE(split > 0, spirals);
    }

    // The legend lies in its column beside the pattern's square, the
    // picture that much wider: no circle reaches under it, nothing but it
    // is drawn in the column, and the square holds the pattern as a run's
    // picture of that side places it.
    void theLegendLiesBesideThePattern_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("fit");
        QTest::addColumn<int>("imax");
        QTest::addColumn<PictureOptions::Background>("background");
        const auto white = PictureOptions::Background::white;
        const auto transparent = PictureOptions::Background::transparent;
        QTest::addRow("canvas side") << Format::png << 702 << false << 1200 << white;
        QTest::addRow("twice the side") << Format::png << 1404 << false << 1200 << white;
        QTest::addRow("half the side, fitted") << Format::png << 351 << true << 1200 << white;
        // At 2000 elements the pattern crosses the edge of its square, so these rows test that it
        // is kept out of the legend's column.
        QTest::addRow("larger than its square") << Format::png << 702 << false << 2000 << white;
        QTest::addRow("larger than its square, transparent")
            << Format::png << 702 << false << 2000 << transparent;
        QTest::addRow("svg") << Format::svg << 702 << false << 1200 << white;
        QTest::addRow("svg, larger than its square") << Format::svg << 702 << false << 2000 << white;
        QTest::addRow("svg, larger than its square, transparent")
            << Format::svg << 702 << false << 2000 << transparent;
        QTest::addRow("svg, transparent") << Format::svg << 702 << false << 1200 << transparent;
    }
    void theLegendLiesBesideThePattern()
    {
        QFETCH(Format, format);
        QFETCH(int, side);
        QFETCH(bool, fit);
        QFETCH(int, imax);
        QFETCH(PictureOptions::Background, background);
        QTemporaryDir dir;
        PictureOptions options;
        options.size = side;
        options.fit = fit;
        options.background = background;
        const QString suffix = format == Format::png ? ".png" : ".svg";
        const Texts changes{{"Imax", QString::number(imax)}};
        const Written analysis(format, options, changes, 0, dir.filePath("a" + suffix));
        QVERIFY(analysis.ok);

        const QSize size = AnalysisPicture::pictureSize(side);
        QVERIFY(size.width() > side && size.height() == side);
        const QRectF square(0, 0, side, side);
        const QRectF legend = AnalysisPicture::legendArea(analysis.run->bands, side);
        QVERIFY(!legend.intersects(square) && legend.left() >= side);
        QVERIFY(QRectF(QPointF(0, 0), size).contains(legend));

        QImage image;
        if (format == Format::png) {
            image = QImage(dir.filePath("a.png")).convertToFormat(QImage::Format_ARGB32);
        } else {
            QSvgRenderer renderer(dir.filePath("a.svg"));
            QVERIFY(renderer.isValid());
            // The image takes the size the SVG states for itself, so the size comparison below
            // checks that statement too. A new QImage holds undefined pixels until it is filled,
            // and a transparent fill leaves unpainted places at alpha 0.
            image = QImage(renderer.defaultSize(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter);
        }
        QCOMPARE(image.size(), size);
        // In the column, nothing is drawn outside the legend: background,
        // or in an SVG the white that covers a pattern crossing into it.
        const QRect inked = legend.toAlignedRect().adjusted(-1, -1, 1, 1);
        // Grows into the bounding box of the stray pixels, so that a failure can say where they
        // are; it stays empty when there are none.
        QRect stray;
        bool inkInLegend = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = side; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // On a transparent background a pixel is clear at alpha 0 or when it is fully
                // opaque white; half transparent white counts as ink. On a white background
                // nothing but opaque white is clear.
                const bool clear = background == PictureOptions::Background::transparent
                                       ? qAlpha(pixel) == 0 || pixel == qRgb(255, 255, 255)
                                       : pixel == qRgb(255, 255, 255);
                if (inked.contains(x, y))
                    inkInLegend = inkInLegend || !clear;
                else if (!clear)
                    stray |= QRect(x, y, 1, 1);
            }
        // Without this an empty column would pass, since nothing would be stray in it.
        QVERIFY(inkInLegend);
        QVERIFY2(stray.isEmpty(), qPrintable(QStringLiteral("drawn at (%1, %2) to (%3, %4)")
                                                 .arg(stray.left()).arg(stray.top())
                                                 .arg(stray.right()).arg(stray.bottom())));

        // The square is a run's picture of that side with the lines over
        // it: wherever that picture draws an outline, so does this one.
        if (format == Format::png) {
            OutputFile file(fileBytes(dir.filePath("p.png")));
            PictureOptions plain = options;
            // The marking would upset the count of outline pixels: pure red has a qGray of 255 *
            // 11 / 32 = 87, below the limit of 160 used for outlines.
            plain.marking = false;
            PatternPicture pattern(Format::png, file, plain);
            QVERIFY(file.open() && pattern.begin());
            const PlainNumberLocale locale('.');
            CommandLineView view(textsWith(changes), locale);
            view.addPicture(pattern.surface());
            const auto table = std::make_unique<ElementTable>();
            QCOMPARE(DrawingRun(view, *table, locale).run().status, RunOutcome::Status::completed);
            // The file has to be finished and committed before it is read back for the comparison.
            QVERIFY(pattern.finish() && file.commit());
            const QImage run = QImage(dir.filePath("p.png")).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(run.size(), QSize(side, side));
            int lost = 0;
            int outline = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    if (qGray(run.pixel(x, y)) < 160 && qAlpha(run.pixel(x, y)) >= 128) {
                        ++outline;
                        const QRgb shown = image.pixel(x, y);
                        // A join's coloured line over an outline is no loss; a pixel is lost when
                        // it is nearly transparent or plain white where the run's picture is dark.
                        lost += qAlpha(shown) < 32 || shown == qRgb(255, 255, 255);
                    }
            // Makes sure there were outlines to compare, as a blank reference picture would lose
            // none.
            QVERIFY(outline > 1000);
            QCOMPARE(lost, 0);
        }
    }
};

// The pictures hold text, and Qt needs a GUI application object for fonts, so the guiless main
// would not do.
QTEST_MAIN(AnalysisPictureTest)
#include "analysispicture_test.moc"
