#include "bifurcationchart.h"

#include "chartfile.h"
#include "referenceangles.h"

#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <unordered_set>

std::unique_ptr<QChart> BifurcationChart::create(const std::vector<SweepPoint>& points,
                                                 const QString& parameterName)
{
    auto chart = std::make_unique<QChart>();
    chart->setTitle(QStringLiteral("Divergences from element 161 against %1").arg(parameterName));

    auto* dots = new QScatterSeries;
    dots->setName(QStringLiteral("divergences from element 161"));
    dots->setMarkerSize(3);
    dots->setPen(Qt::NoPen);
    dots->setColor(QColor(40, 90, 200));

    auto* mean = new QLineSeries;
    mean->setName(QStringLiteral("mean divergence"));
    mean->setPen(QPen(QColor(220, 40, 40), 2));

    double low = kLucasAngle;
    double high = kGoldenAngle;
    double first = 0;
    double last = 1;
    if (!points.empty()) {
        first = std::min(points.front().value, points.back().value);
        last = std::max(points.front().value, points.back().value);
    }
    if (first == last) {
        first -= 0.5;
        last += 0.5;
    }
    for (const SweepPoint& point : points) {
        for (const double d : point.divergences) {
            low = std::min(low, d);
            high = std::max(high, d);
        }
        if (point.mean) {
            mean->append(point.value, *point.mean);
            low = std::min(low, *point.mean);
            high = std::max(high, *point.mean);
        }
    }
    // Dots closer than a pixel of the chart draw as one: keeping one per
    // pixel bounds the drawing by the chart's size, not by the sweep's.
    const double columns = ChartFile::kSize.width();
    const double rows = ChartFile::kSize.height();
    std::unordered_set<long long> drawn;
    for (const SweepPoint& point : points)
        for (const double d : point.divergences) {
            const auto column = static_cast<long long>((point.value - first) / (last - first) * columns);
            const auto row = high > low ? static_cast<long long>((d - low) / (high - low) * rows) : 0;
            if (drawn.insert(column * (static_cast<long long>(rows) + 1) + row).second)
                dots->append(point.value, d);
        }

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
         {static_cast<QAbstractSeries*>(dots), static_cast<QAbstractSeries*>(golden),
          static_cast<QAbstractSeries*>(lucas), static_cast<QAbstractSeries*>(mean)}) {
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    return chart;
}
