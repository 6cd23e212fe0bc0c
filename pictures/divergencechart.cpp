#include "divergencechart.h"

#include "chartfile.h"
#include "charttext.h"
#include "commandlineview.h"
#include "referenceangles.h"
#include "roundstep.h"

#include <QChart>
#include <QFont>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsWidget>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// The page's layout at ChartFile::kSize, in its pixels.
constexpr double kWidth = ChartFile::kSize.width();
constexpr double kHeight = ChartFile::kSize.height();
constexpr double kPanelsTop = 56;
constexpr double kUpperHeight = 420;
constexpr double kNoteHeight = 20;
constexpr double kNoteLeft = 92;
// At most this many ticks on an axis.
constexpr int kMostXTicks = 12;
constexpr int kMostYTicks = 10;

const QColor kDotColour(40, 90, 200);
const QColor kMeanColour(210, 50, 40);
const QColor kReferenceColour(20, 110, 20);

// A panel of the page, placed and laid out once it holds its series.
QChart* addPanel(QGraphicsWidget* page)
{
    auto* chart = new QChart(page);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(12, 4, 24, 4));
    // Each swatch drawn as its series is: a dot for dots, a stretch of the
    // line, dashed or solid, for a line.
    QLegend* legend = chart->legend();
    legend->setMarkerShape(QLegend::MarkerShapeFromSeries);
    legend->setFont(ChartText::font(13));
    legend->setLabelColor(ChartText::kText);
    return chart;
}

// Places the panels at their areas, one above the other, and widens their
// margins so that their plots line up: the same element above the same.
void placeAligned(QChart* upper, const QRectF& upperArea, QChart* lower, const QRectF& lowerArea)
{
    upper->setGeometry(upperArea);
    lower->setGeometry(lowerArea);
    for (QChart* chart : {upper, lower})
        chart->layout()->activate();
    const double left = std::max(upper->plotArea().left(), lower->plotArea().left());
    const double right = std::min(upper->plotArea().right(), lower->plotArea().right());
    for (QChart* chart : {upper, lower}) {
        QMargins margins = chart->margins();
        margins.setLeft(margins.left() + static_cast<int>(std::lround(left - chart->plotArea().left())));
        margins.setRight(margins.right()
                         + static_cast<int>(std::lround(chart->plotArea().right() - right)));
        chart->setMargins(margins);
        chart->layout()->activate();
    }
}

// An axis from low to high, exactly, with ticks on round multiples of a
// round step; a single value gets a unit either side. An axis of elements
// has whole steps.
QValueAxis* fittedAxis(const QString& title, double low, double high, int mostTicks,
                       bool elements)
{
    if (!(high > low)) {
        low -= 1;
        high += 1;
    }
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setTitleFont(ChartText::font(13, true));
    axis->setLabelsFont(ChartText::font(12));
    axis->setRange(low, high);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    double step = RoundStep::atLeast((high - low) / mostTicks);
    if (elements)
        step = step < 1 ? 1 : step == 2.5 ? 5 : step;
    axis->setTickInterval(step);
    axis->setLabelFormat(elements ? QStringLiteral("%.0f") : QStringLiteral("%g"));
    return axis;
}

void attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y)
{
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

QString noMeanNote(MeanAbsence::Reason reason, int last, int first)
{
    switch (reason) {
    case MeanAbsence::Reason::faulted:
        return QStringLiteral("No running mean: the run faulted.");
    case MeanAbsence::Reason::emptyZone:
        return QStringLiteral("No running mean: the zone from M to MM holds no angle for the "
                              "step's direction, so no element has a divergence.");
    case MeanAbsence::Reason::noDivergence:
        break;
    }
    if (last < first)
        return QStringLiteral("No running mean: the run ends at element %1, before element %2 "
                              "where the mean starts.")
            .arg(last)
            .arg(first);
    return QStringLiteral("No running mean: no element from %1 on has a divergence.")
        .arg(first);
}

} // namespace

DivergenceChart::DivergenceChart(const CommandLineView& view,
                                 std::optional<MeanAbsence::Reason> noMean,
                                 const PictureOptions& options)
    : page_(std::make_unique<QGraphicsWidget>()),
      title_(QStringLiteral("Divergence of each element and its running mean")),
      subtitle_(options.changed.empty() ? QStringLiteral("default parameters")
                                         : QString::fromStdString(options.changed)),
      meanFrom_(options.meanFrom)
{
    page_->resize(ChartFile::kSize);
    // The same sum the run makes for its average, element by element, so
    // that the line ends on the average the run reports.
    if (!noMean) {
        double sum = 0;
        for (int i = meanFrom_; i <= view.elementsDrawn(); ++i) {
            sum += view.divergences()[static_cast<std::size_t>(i)].value_or(0);
            means_.push_back(sum / (i - meanFrom_ + 1));
        }
    }
    const bool lucas = !means_.empty()
                       && std::abs(means_.back() - kLucasAngle)
                              < std::abs(means_.back() - kGoldenAngle);
    reference_ = lucas ? kLucasAngle : kGoldenAngle;
    referenceName_ = lucas ? QStringLiteral("Lucas angle 99.5016°")
                           : QStringLiteral("golden angle 137.5078°");
    divergences_ = addPanel(page_.get());
    convergence_ = addPanel(page_.get());
    const QString emptyUpper = addDivergencePanel(view, noMean);
    const QString emptyLower = addConvergencePanel(view);
    // Below the page's title and subtitle, the lower panel above the notes.
    const double middle = kPanelsTop + kUpperHeight;
    const double bottom =
        kHeight - (notes_.isEmpty() ? 4 : 10 + kNoteHeight * static_cast<double>(notes_.size()));
    placeAligned(divergences_, QRectF(0, kPanelsTop, kWidth, kUpperHeight), convergence_,
                 QRectF(0, middle, kWidth, bottom - middle));
    // A panel with nothing to draw says why, where its plot would be.
    for (const auto& [panel, empty] : {std::pair{divergences_, emptyUpper},
                                       std::pair{convergence_, emptyLower}})
        if (!empty.isEmpty())
            ChartText::addCentred(panel, empty, ChartText::font(15), ChartText::kQuiet, panel->plotArea().center());
    addTexts();
}

DivergenceChart::~DivergenceChart() = default;

QString DivergenceChart::addDivergencePanel(const CommandLineView& view,
                                            std::optional<MeanAbsence::Reason> noMean)
{
    auto* dots = new QScatterSeries;
    dots->setName(QStringLiteral("divergence"));
    dots->setMarkerSize(4);
    dots->setPen(Qt::NoPen);
    dots->setColor(kDotColour);

    const int last = view.elementsDrawn();
    std::optional<int> first;
    double low = INFINITY;
    double high = -INFINITY;
    for (int i = 1; i <= last; ++i)
        if (const auto divergence = view.divergences()[static_cast<std::size_t>(i)]) {
            dots->append(i, *divergence);
            first = first.value_or(i);
            low = std::min(low, *divergence);
            high = std::max(high, *divergence);
        }
    if (noMean)
        notes_.append(noMeanNote(*noMean, last, meanFrom_));

    auto* mean = new QLineSeries;
    mean->setName(QStringLiteral("running mean from element %1").arg(meanFrom_));
    mean->setPen(QPen(kMeanColour, 2.5));
    for (std::size_t k = 0; k < means_.size(); ++k) {
        mean->append(meanFrom_ + static_cast<double>(k), means_[k]);
        low = std::min(low, means_[k]);
        high = std::max(high, means_[k]);
    }
    if (!first && means_.empty()) {
        delete dots;
        delete mean;
        return QStringLiteral("No element has a divergence");
    }

    // From the first value drawn, dot or mean.
    const int start = means_.empty() ? *first : std::min(first.value_or(meanFrom_),
                                                         meanFrom_);
    QValueAxis* x = fittedAxis(QStringLiteral("element"), start, last, kMostXTicks, true);
    // A sliver beyond the outermost values, so that their dots show whole
    // and a tick right on them keeps its label, which Qt leaves out where
    // it would cross the plot's edge.
    const double pad = high > low ? (high - low) * 0.04 : 0;
    QValueAxis* y = fittedAxis(QStringLiteral("divergence (°)"), low - pad, high + pad,
                               kMostYTicks, false);
    divergences_->addAxis(x, Qt::AlignBottom);
    divergences_->addAxis(y, Qt::AlignLeft);
    if (first)
        attach(divergences_, dots, x, y);
    else
        delete dots;
    if (!means_.empty())
        attach(divergences_, mean, x, y);
    else
        delete mean;

    // The reference is drawn over the mean, thin and dashed, so that both
    // show where they meet; off the axis it is said instead.
    if (reference_ >= y->min() && reference_ <= y->max()) {
        auto* line = new QLineSeries;
        line->setName(referenceName_);
        QPen pen(kReferenceColour, 1.5);
        pen.setDashPattern({4, 3});
        line->setPen(pen);
        line->append(x->min(), reference_);
        line->append(x->max(), reference_);
        attach(divergences_, line, x, y);
    } else {
        notes_.append(QStringLiteral("The %1 lies %2 the divergences, off the axis.")
                          .arg(referenceName_,
                               reference_ < y->min() ? QStringLiteral("below")
                                                     : QStringLiteral("above")));
    }
    return {};
}

QString DivergenceChart::addConvergencePanel(const CommandLineView& view)
{
    convergence_->legend()->hide();
    convergence_->setTitle(
        QStringLiteral("Distance of the running mean from the %1, on a log scale")
            .arg(referenceName_));
    convergence_->setTitleFont(ChartText::font(14, true));
    convergence_->setTitleBrush(ChartText::kText);
    if (means_.empty())
        return QStringLiteral("No running mean to measure");

    auto* distance = new QLineSeries;
    distance->setName(QStringLiteral("distance from the %1").arg(referenceName_));
    distance->setPen(QPen(kMeanColour, 1.5));
    double low = INFINITY;
    double high = -INFINITY;
    for (std::size_t k = 0; k < means_.size(); ++k) {
        const double gap = std::abs(means_[k] - reference_);
        // A log scale has no place for a mean right on the reference: the
        // line goes from its neighbour to its neighbour.
        if (!(gap > 0))
            continue;
        distance->append(meanFrom_ + static_cast<double>(k), gap);
        low = std::min(low, gap);
        high = std::max(high, gap);
    }
    if (distance->count() == 0) {
        delete distance;
        return QStringLiteral("The running mean is the %1 throughout").arg(referenceName_);
    }

    QValueAxis* x = fittedAxis(QStringLiteral("element"), meanFrom_,
                               view.elementsDrawn(), kMostXTicks, true);
    auto* y = new QLogValueAxis;
    y->setBase(10);
    y->setTitleText(QStringLiteral("|mean − %1°| (°)").arg(reference_, 0, 'f', 4));
    y->setTitleFont(ChartText::font(13, true));
    y->setLabelsFont(ChartText::font(12));
    y->setLabelFormat(QStringLiteral("%g"));
    // Labels are powers of ten: the range holds the one at or below the
    // least distance and the one above it at least, with a margin beyond
    // them so that a label right at an end is not left out.
    constexpr double kMargin = 1.25;
    const double decade = std::pow(10, std::floor(std::log10(low)));
    y->setRange(decade / kMargin, std::max(high, decade * 10) * kMargin);
    y->setMinorTickCount(8);
    y->setMinorGridLineColor(QColor(0xf2, 0xf2, 0xf2));
    convergence_->addAxis(x, Qt::AlignBottom);
    convergence_->addAxis(y, Qt::AlignLeft);
    attach(convergence_, distance, x, y);
    return {};
}

void DivergenceChart::addTexts()
{
    ChartText::addCentred(page_.get(), title_, ChartText::font(18, true), ChartText::kText, QPointF(kWidth / 2, 20));
    ChartText::addCentred(page_.get(), subtitle_, ChartText::font(14), ChartText::kQuiet, QPointF(kWidth / 2, 44));
    const double first = kHeight - kNoteHeight * notes_.size() - 6;
    for (qsizetype k = 0; k < notes_.size(); ++k)
        ChartText::add(page_.get(), notes_[k], ChartText::font(13), ChartText::kText)
            ->setPos(kNoteLeft, first + kNoteHeight * static_cast<double>(k));
}

QString DivergenceChart::description() const
{
    QStringList parts{title_ + QStringLiteral(" (") + subtitle_ + QStringLiteral(")")};
    for (const QChart* panel : {divergences_, convergence_})
        for (const QAbstractSeries* series : panel->series())
            parts.append(series->name());
    parts.append(notes_);
    return parts.join(QStringLiteral("; "));
}

bool DivergenceChart::write(PictureFormat format, OutputSink& file, const PictureOptions& options)
{
    return ChartFile::write(*page_, title_, description(), format, file, options);
}
