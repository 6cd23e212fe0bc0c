// Draws docs/scaling.csv, as bench-scaling writes it, as a log-log chart:
// median seconds per run against candidate angles tried, one line per
// search and Imax, the steps per degree growing along each line.
//
//   scaling-chart docs/scaling.csv docs/scaling.png

#include <QApplication>
#include <QChart>
#include <QColor>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QPen>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

// One CSV row cut down to what is plotted: candidates go along x, seconds along y. Both must be
// above zero, since both axes are logarithmic.
struct Point {
    double candidates;
    double seconds;
};

// The lowest and highest power of ten around the values, for the axes to
// end on whole decades.
std::pair<double, double> decades(double low, double high)
{
    // Rounds the exponents outwards: 0.0032 to 4.1 has logarithms of about -2.49 and 0.61, which
    // become -3 and 1, so the axis runs from 0.001 to 10. A value that is itself a power of ten
    // stays the end.
    return {std::pow(10, std::floor(std::log10(low))), std::pow(10, std::ceil(std::log10(high)))};
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: scaling-chart SCALING.csv PICTURE.png\n");
        return 2;
    }
    // Never shows a window: no display needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is shown the program name alone, so neither path can be taken for a Qt option.
    // QApplication keeps a reference to this count, which therefore has to outlive it.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "scaling-chart: cannot read %s\n", argv[1]);
        return 1;
    }
    // (search, Imax) -> points; the header names the columns.
    std::map<std::pair<QString, int>, std::vector<Point>> lines;
    QTextStream in(&file);
    const QStringList header = in.readLine().split(QLatin1Char(','));
    // Columns are found by name, so their order in the CSV is free and extra ones are ignored;
    // indexOf gives -1 for a missing one.
    const auto search = header.indexOf(QStringLiteral("search"));
    const auto imax = header.indexOf(QStringLiteral("Imax"));
    const auto seconds = header.indexOf(QStringLiteral("median_seconds"));
    const auto candidates = header.indexOf(QStringLiteral("candidates"));
    if (search < 0 || imax < 0 || seconds < 0 || candidates < 0) {
        std::fprintf(stderr, "scaling-chart: %s lacks a column\n", argv[1]);
        return 1;
    }
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split(QLatin1Char(','));
        // Besides dropping blank or cut-off lines, this keeps the four column indices within the
        // row's cells.
        if (cells.size() != header.size())
            continue;
        lines[{cells[search], cells[imax].toInt()}].push_back(
            {cells[candidates].toDouble(), cells[seconds].toDouble()});
    }
    if (lines.empty()) {
        std::fprintf(stderr, "scaling-chart: %s holds no rows\n", argv[1]);
        return 1;
    }

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("<b>Cost of a drawing run: fast search and reference scan</b><br>"
                                   "Imax 500 to 2000; steps per degree 1 to 1000 along each line"));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);

    auto* x = new QLogValueAxis;
    x->setTitleText(QStringLiteral("candidate angles tried per run"));
    x->setLabelFormat(QStringLiteral("%.0e"));
    x->setMinorTickCount(8);
    auto* y = new QLogValueAxis;
    y->setTitleText(QStringLiteral("median seconds per run"));
    y->setLabelFormat(QStringLiteral("%g"));
    y->setMinorTickCount(8);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);

    // Starting values that the first positive point replaces, whatever its size.
    double xLow = HUGE_VAL, xHigh = 0, yLow = HUGE_VAL, yHigh = 0;
    // Blues for the fast search, solid; reds for the reference, dashed;
    // darker for a larger Imax.
    std::map<QString, int> imaxCount;
    // Each key is one (search, Imax) pair, so this counts the lines each search has to share its
    // shades among.
    for (const auto& line : lines)
        ++imaxCount[line.first.first];
    std::map<QString, int> shade;
    for (const QString& kind : {QStringLiteral("fast"), QStringLiteral("reference")}) {
        // The map is ordered by search and then Imax, so a search's lines come in rising Imax and
        // the shade counter darkens them in that order.
        for (auto& [key, points] : lines) {
            if (key.first != kind)
                continue;
            // A line series joins its points in the order they are appended, so they must run
            // along x whatever the order of the rows.
            std::sort(points.begin(), points.end(),
                      [](const Point& a, const Point& b) { return a.candidates < b.candidates; });
            auto* series = new QLineSeries;
            series->setName(QStringLiteral("%1, Imax %2").arg(kind).arg(key.second));
            const int count = imaxCount[kind];
            // Runs from 0 to 1 over a search's lines: with four of them the lightness below is
            // 0.70, 0.54, 0.38 and 0.22. A lone line gets 1, the darkest, which also avoids
            // dividing by zero.
            const double t = count > 1 ? shade[kind]++ / double(count - 1) : 1;
            const bool fast = kind == QLatin1String("fast");
            const QColor colour = QColor::fromHslF(fast ? 0.60 : 0.02, 0.85, 0.70 - 0.48 * t);
            QPen pen(colour, 2.2);
            if (!fast)
                pen.setDashPattern({5, 3});
            series->setPen(pen);
            series->setPointsVisible(true);
            for (const Point& p : points) {
                series->append(p.candidates, p.seconds);
                xLow = std::min(xLow, p.candidates);
                xHigh = std::max(xHigh, p.candidates);
                yLow = std::min(yLow, p.seconds);
                yHigh = std::max(yHigh, p.seconds);
            }
            // The series has to belong to the chart before it can be attached to the chart's axes;
            // the chart then owns it.
            chart->addSeries(series);
            series->attachAxis(x);
            series->attachAxis(y);
        }
    }
    const auto [x0, x1] = decades(xLow, xHigh);
    const auto [y0, y1] = decades(yLow, yHigh);
    x->setRange(x0, x1);
    y->setRange(y0, y1);

    const QSizeF size(1100, 700);
    // No view lays the chart out, so it is given its size here.
    chart->resize(size);
    QGraphicsScene scene;
    // The scene takes ownership of the chart, and is itself destroyed before the application
    // object.
    scene.addItem(chart);
    const QRectF area(QPointF(0, 0), size);
    scene.setSceneRect(area);
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, area, area);
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "scaling-chart: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
