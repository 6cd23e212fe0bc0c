#include "bifurcationchart.h"

#include "bifurcationdots.h"
#include "chartfile.h"
#include "referenceangles.h"
#include "roundstep.h"

#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

// The dots are binned by the chart's columns.
static_assert(BifurcationDots::kColumns == ChartFile::kSize.width());

namespace {

struct NiceRange {
    double low;
    double high;
    int ticks;
};

// The narrowest range of round ends around low to high with ticks a round
// step apart (1, 2, 2.5 or 5 times a power of ten), no more than
// kMostTicks of them: Qt's own rounding may double the span.
NiceRange niceRange(double low, double high)
{
    constexpr int kMostTicks = 13;
    const double rough = (high - low) / (kMostTicks - 1);
    if (!std::isfinite(rough) || !(rough > 0))
        return {low, high, 5};
    const double step = RoundStep::atLeast(rough);
    const double first = std::floor(low / step);
    const double last = std::ceil(high / step);
    return {first * step, last * step, static_cast<int>(last - first) + 1};
}

} // namespace

std::unique_ptr<QChart> BifurcationChart::create(const std::vector<SweepPoint>& points,
                                                 const BifurcationDots& dots,
                                                 const QString& parameterName)
{
    auto chart = std::make_unique<QChart>();
    chart->setTitle(QStringLiteral("Divergences from element 161 against %1").arg(parameterName));

    auto* shown = new QScatterSeries;
    shown->setName(QStringLiteral("divergences from element 161"));
    shown->setMarkerSize(3);
    shown->setPen(Qt::NoPen);
    shown->setColor(QColor(40, 90, 200));

    // Where the pattern locks onto the golden angle the mean lies on it:
    // the mean is drawn broad and under the references' thin dashed
    // lines, so that both show.
    auto* mean = new QLineSeries;
    mean->setName(QStringLiteral("mean divergence"));
    mean->setPen(QPen(QColor(230, 70, 60), 3));

    const double first = dots.first();
    const double last = dots.last();
    double low = dots.low();
    double high = dots.high();
    for (const SweepPoint& point : points)
        if (point.mean) {
            mean->append(point.value, *point.mean);
            low = std::min(low, *point.mean);
            high = std::max(high, *point.mean);
        }
    // The store keeps a dot per cell of less than a pixel, the
    // earliest in sweep order; thinning them again on the chart's own
    // pixels, whose edges do not line up with the cells', would drop the
    // dot of a pixel whose only divergences share a cell with its
    // neighbour's. So every cell's dot is drawn, each within a cell of the
    // divergences it stands for.
    for (const BifurcationDots::Dot& dot : dots.dots())
        shown->append(dot.value, dot.divergence);

    auto* x = new QValueAxis;
    x->setTitleText(parameterName);
    x->setRange(first, last);
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("divergence (°)"));
    // The axis fits the divergences; a reference angle outside them is
    // named in the legend with where it lies rather than squeezing them.
    const double margin = std::max((high - low) * 0.03, 0.5);
    const NiceRange range = niceRange(low - margin, high + margin);
    y->setRange(range.low, range.high);
    y->setTickCount(range.ticks);
    y->setLabelFormat(QStringLiteral("%g"));
    x->applyNiceNumbers();
    x->setLabelFormat(QStringLiteral("%g"));

    const auto reference = [&](const QString& name, double angle, const QColor& colour) {
        auto* line = new QLineSeries;
        QString where;
        if (angle < y->min())
            where = QStringLiteral(", below the axis");
        else if (angle > y->max())
            where = QStringLiteral(", above the axis");
        line->setName(name + where);
        QPen pen(colour, 1.5);
        pen.setDashPattern({4, 3});
        line->setPen(pen);
        line->append(first, angle);
        line->append(last, angle);
        return line;
    };
    QLineSeries* golden =
        reference(QStringLiteral("golden angle 137.5078°"), kGoldenAngle, QColor(20, 90, 20));
    QLineSeries* lucas =
        reference(QStringLiteral("Lucas angle 99.5016°"), kLucasAngle, QColor(160, 60, 170));

    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(shown), static_cast<QAbstractSeries*>(mean),
          static_cast<QAbstractSeries*>(golden), static_cast<QAbstractSeries*>(lucas)}) {
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    return chart;
}
