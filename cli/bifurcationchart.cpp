#include "bifurcationchart.h"

#include "bifurcationdots.h"
#include "chartfile.h"
#include "referenceangles.h"

#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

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

    auto* mean = new QLineSeries;
    mean->setName(QStringLiteral("mean divergence"));
    mean->setPen(QPen(QColor(220, 40, 40), 2));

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

    const auto reference = [&](const QString& name, double angle, const QColor& colour) {
        auto* line = new QLineSeries;
        line->setName(name);
        line->setPen(QPen(colour, 1.5, Qt::DashLine));
        line->append(first, angle);
        line->append(last, angle);
        return line;
    };
    QLineSeries* golden =
        reference(QStringLiteral("golden angle 137.5078°"), kGoldenAngle, QColor(40, 150, 40));
    QLineSeries* lucas =
        reference(QStringLiteral("Lucas angle 99.5016°"), kLucasAngle, QColor(160, 60, 170));

    auto* x = new QValueAxis;
    x->setTitleText(parameterName);
    x->setRange(first, last);
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("divergence (°)"));
    const double margin = std::max((high - low) * 0.05, 0.5);
    y->setRange(low - margin, high + margin);
    x->applyNiceNumbers();
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(shown), static_cast<QAbstractSeries*>(golden),
          static_cast<QAbstractSeries*>(lucas), static_cast<QAbstractSeries*>(mean)}) {
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    return chart;
}
