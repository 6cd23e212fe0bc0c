#include "divergencechart.h"

#include "commandlineview.h"
#include "referenceangles.h"

#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

std::unique_ptr<QChart> DivergenceChart::create(const CommandLineView& view)
{
    auto chart = std::make_unique<QChart>();
    chart->setTitle(QStringLiteral("Divergence of each element"));

    auto* dots = new QScatterSeries;
    dots->setName(QStringLiteral("divergence"));
    dots->setMarkerSize(4);
    dots->setPen(Qt::NoPen);
    dots->setColor(QColor(40, 90, 200));

    // The same sum the run makes for its average, element by element, so
    // that the line ends on the average the run reports.
    // The mean soon lies within a hundredth of a degree of the golden
    // angle: a broad line under the golden angle's thin dashed one, so
    // that both show.
    auto* mean = new QLineSeries;
    mean->setName(QStringLiteral("running mean from element 161"));
    mean->setPen(QPen(QColor(230, 70, 60), 3));

    const int last = view.elementsDrawn();
    double sum = 0;
    double low = kGoldenAngle;
    double high = kGoldenAngle;
    for (int i = 4; i <= last; ++i) {
        const auto divergence = view.divergences()[static_cast<std::size_t>(i)];
        if (divergence) {
            dots->append(i, *divergence);
            low = std::min(low, *divergence);
            high = std::max(high, *divergence);
        }
        if (i >= kFirstAveragedElement) {
            sum += divergence.value_or(0);
            mean->append(i, sum / (i - kFirstAveragedElement + 1));
        }
    }

    auto* golden = new QLineSeries;
    golden->setName(QStringLiteral("golden angle 137.5078°"));
    QPen goldenPen(QColor(20, 90, 20), 1.5);
    goldenPen.setDashPattern({4, 3});
    golden->setPen(goldenPen);
    golden->append(1, kGoldenAngle);
    golden->append(std::max(last, 2), kGoldenAngle);

    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("element"));
    x->setLabelFormat(QStringLiteral("%d"));
    x->setRange(1, std::max(last, 2));
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("divergence (°)"));
    const double margin = std::max((high - low) * 0.05, 0.5);
    y->setRange(low - margin, high + margin);
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(dots),
                                    static_cast<QAbstractSeries*>(mean),
                                    static_cast<QAbstractSeries*>(golden)}) {
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    return chart;
}
