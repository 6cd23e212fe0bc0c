#include "summaryjson.h"

#include "mapgrid.h"
#include "numberlocale.h"
#include "outputfile.h"
#include "sweeppoint.h"
#include "faultmessage.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstdint>

namespace {

QString nameOf(Parameter parameter)
{
    const std::string_view name = parameterName(parameter);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString nameOf(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QJsonValue faultOf(const RunOutcome& outcome)
{
    if (outcome.status != RunOutcome::Status::faulted)
        return QJsonValue::Null;
    return SummaryJson::fault(outcome.fault);
}

// Why a sweep's run has no mean, as its CSV says it, or null.
QJsonValue noMeanOf(std::optional<MeanAbsence::Reason> reason)
{
    if (!reason)
        return QJsonValue::Null;
    return QString::fromLatin1(MeanAbsence::nameOf(*reason));
}

} // namespace

SummaryJson::SummaryJson(const QString& command, const QString& software,
                         const QString& commandLine, const CommandLineView::Texts& texts,
                         const NumberLocale& locale)
{
    root_.insert(QStringLiteral("software"), software);
    root_.insert(QStringLiteral("command"), command);
    root_.insert(QStringLiteral("commandLine"), commandLine);
    QJsonObject parameters;
    for (const Parameter parameter : kReadOrder) {
        const std::string& text = texts[static_cast<std::size_t>(parameter)];
        // The command line checked every text it was given; a text that
        // still does not read is kept as typed rather than lost.
        const std::optional<double> value = locale.toNumber(text);
        parameters.insert(nameOf(parameter), value ? number(value) : QJsonValue(QString::fromStdString(text)));
    }
    root_.insert(QStringLiteral("parameters"), parameters);
    root_.insert(QStringLiteral("outcome"), QStringLiteral("completed"));
    root_.insert(QStringLiteral("fault"), QJsonValue::Null);
    root_.insert(QStringLiteral("warnings"), QJsonArray());
}

QJsonValue SummaryJson::number(std::optional<double> value)
{
    if (!value)
        return QJsonValue::Null;
    return *value;
}

QJsonObject SummaryJson::fault(const FaultFacts& fault)
{
    return {
        {QStringLiteral("kind"), QString::fromLatin1(faultKindName(fault.kind))},
        {QStringLiteral("cause"), QString::fromLatin1(faultCauseName(fault.cause))},
        {QStringLiteral("message"), QString::fromStdString(FaultMessage::of(fault))},
    };
}

void SummaryJson::setCompleted(std::optional<double> mean)
{
    root_.insert(QStringLiteral("outcome"), QStringLiteral("completed"));
    root_.insert(QStringLiteral("fault"), QJsonValue::Null);
    root_.insert(QStringLiteral("mean"), number(mean));
}

void SummaryJson::setMeanFrom(int element)
{
    root_.insert(QStringLiteral("meanFrom"), element);
}

void SummaryJson::setFaulted(const FaultFacts& fault)
{
    root_.insert(QStringLiteral("outcome"), QStringLiteral("faulted"));
    root_.insert(QStringLiteral("fault"), SummaryJson::fault(fault));
    root_.insert(QStringLiteral("mean"), QJsonValue::Null);
}

void SummaryJson::setNoMean(std::optional<MeanAbsence::Reason> reason)
{
    root_.insert(QStringLiteral("noMean"), noMeanOf(reason));
    if (reason)
        root_.insert(QStringLiteral("mean"), QJsonValue::Null);
}

void SummaryJson::setWarnings(const std::vector<RunWarnings::Warning>& warnings)
{
    QJsonArray list;
    for (const RunWarnings::Warning& warning : warnings) {
        QJsonObject entry{{QStringLiteral("code"), QString::fromLatin1(RunWarnings::codeOf(warning.kind))},
                          {QStringLiteral("message"), QString::fromStdString(warning.text)}};
        if (warning.runs)
            entry.insert(QStringLiteral("runs"), static_cast<qint64>(*warning.runs));
        list.append(entry);
    }
    root_.insert(QStringLiteral("warnings"), list);
}

void SummaryJson::addOutput(const QString& option, const std::optional<QString>& path)
{
    if (!path)
        return;
    outputs_.append(QJsonObject{{QStringLiteral("option"), option}, {QStringLiteral("file"), *path}});
}

void SummaryJson::setSweep(Parameter swept, double from, double to, double step,
                           const std::vector<SweepPoint>& points)
{
    const QString name = nameOf(swept);
    leaveOut(swept);
    root_.insert(QStringLiteral("sweep"), QJsonObject{{QStringLiteral("parameter"), name},
                                                     {QStringLiteral("from"), from},
                                                     {QStringLiteral("to"), to},
                                                     {QStringLiteral("step"), step}});
    QJsonArray rows;
    for (const SweepPoint& point : points) {
        // The outermost band's pair, class and share, as a map's rows have them.
        const bool completed = point.outcome.status == RunOutcome::Status::completed;
        const bool paired = completed && point.m >= 1;
        rows.append(QJsonObject{{name, point.value},
                                {QStringLiteral("mean"), number(point.shownMean())},
                                {QStringLiteral("noMean"), noMeanOf(point.noMean)},
                                {QStringLiteral("deviation"), number(point.deviation)},
                                {QStringLiteral("last"), number(point.lastDivergence)},
                                {QStringLiteral("m"), paired ? QJsonValue(point.m) : QJsonValue(QJsonValue::Null)},
                                {QStringLiteral("n"), paired ? QJsonValue(point.n) : QJsonValue(QJsonValue::Null)},
                                {QStringLiteral("class"), completed ? nameOf(pairClassName(point.pairClass))
                                                                    : QStringLiteral("faulted")},
                                {QStringLiteral("share"), number(point.share)},
                                {QStringLiteral("fault"), faultOf(point.outcome)}});
    }
    root_.insert(QStringLiteral("rows"), rows);
}

void SummaryJson::setMap(const MapGrid& grid, const QString& measure)
{
    const QString x = nameOf(grid.xParameter);
    const QString y = nameOf(grid.yParameter);
    leaveOut(grid.xParameter);
    leaveOut(grid.yParameter);
    const auto values = [](const std::vector<double>& list) {
        QJsonArray array;
        for (const double value : list)
            array.append(value);
        return array;
    };
    root_.insert(QStringLiteral("map"), QJsonObject{{QStringLiteral("x"), x},
                                                   {QStringLiteral("y"), y},
                                                   {QStringLiteral("xValues"), values(grid.xs)},
                                                   {QStringLiteral("yValues"), values(grid.ys)},
                                                   {QStringLiteral("measure"), measure}});
    QJsonArray rows;
    for (std::size_t i = 0; i < grid.xs.size(); ++i)
        for (std::size_t j = 0; j < grid.ys.size(); ++j) {
            const MapPoint& point = grid.at(i, j);
            const bool completed = point.outcome.status == RunOutcome::Status::completed;
            const bool paired = completed && point.m >= 1;
            QJsonObject row{
                {x, grid.xs[i]},
                {y, grid.ys[j]},
                {QStringLiteral("mean"), number(point.shownMean())},
                {QStringLiteral("noMean"), point.noMean
                                               ? QJsonValue(QString::fromLatin1(
                                                     MeanAbsence::nameOf(*point.noMean)))
                                               : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("m"), paired ? QJsonValue(point.m) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("n"), paired ? QJsonValue(point.n) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("class"),
                 completed ? nameOf(pairClassName(point.pairClass)) : QStringLiteral("faulted")},
                {QStringLiteral("rows"), completed ? QJsonValue(point.rows) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("arms"), completed ? QJsonValue(point.arms) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("share"), number(point.share)},
                {QStringLiteral("neighbourShare"), number(point.neighbourShare)},
                {QStringLiteral("fault"), faultOf(point.outcome)}};
            if (!grid.wasRun.empty())
                row.insert(QStringLiteral("run"), grid.wasRun[i * grid.ys.size() + j] != 0);
            rows.append(row);
        }
    root_.insert(QStringLiteral("rows"), rows);
    if (!grid.wasRun.empty()) {
        const auto run = std::count(grid.wasRun.begin(), grid.wasRun.end(), std::uint8_t{1});
        QJsonObject map = root_.value(QStringLiteral("map")).toObject();
        map.insert(QStringLiteral("refine"),
                   QJsonObject{{QStringLiteral("runs"), static_cast<qint64>(run)},
                               {QStringLiteral("filled"),
                                static_cast<qint64>(grid.wasRun.size()) - run}});
        root_.insert(QStringLiteral("map"), map);
    }
}

void SummaryJson::setRefinement(int levels, int xStartCount, int yStartCount,
                                std::optional<double> tolerance)
{
    QJsonObject map = root_.value(QStringLiteral("map")).toObject();
    QJsonObject refine = map.value(QStringLiteral("refine")).toObject();
    refine.insert(QStringLiteral("levels"), levels);
    refine.insert(QStringLiteral("xStartCount"), xStartCount);
    refine.insert(QStringLiteral("yStartCount"), yStartCount);
    refine.insert(QStringLiteral("tolerance"), number(tolerance));
    map.insert(QStringLiteral("refine"), refine);
    root_.insert(QStringLiteral("map"), map);
}

void SummaryJson::leaveOut(Parameter varied)
{
    // A varied parameter's text is its default, which no run read: its
    // values are in the rows.
    QJsonObject parameters = root_.value(QStringLiteral("parameters")).toObject();
    parameters.remove(nameOf(varied));
    root_.insert(QStringLiteral("parameters"), parameters);
}

void SummaryJson::setAnalysis(const PatternAnalysis& analysis,
                              const std::vector<PatternAnalysis::Band>& bands)
{
    QJsonArray rows;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const PatternAnalysis::Band& band = bands[b];
        const bool paired = band.m >= 1;
        const auto ifPaired = [paired](QJsonValue value) {
            return paired ? value : QJsonValue(QJsonValue::Null);
        };
        QJsonObject row{{QStringLiteral("band"), static_cast<int>(b + 1)},
                        {QStringLiteral("first"), band.first},
                        {QStringLiteral("last"), band.last},
                        {QStringLiteral("innerRadius"), band.innerRadius},
                        {QStringLiteral("outerRadius"), band.outerRadius},
                        {QStringLiteral("m"), ifPaired(band.m)},
                        {QStringLiteral("n"), ifPaired(band.n)},
                        {QStringLiteral("class"), nameOf(pairClassName(band.pairClass))},
                        {QStringLiteral("rows"), band.rows},
                        {QStringLiteral("arms"), band.arms},
                        {QStringLiteral("share"),
                         band.contacts > 0 ? QJsonValue(band.share) : QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("neighbourShare"), number(band.neighbourShare)},
                        {QStringLiteral("contacts"), band.contacts},
                        {QStringLiteral("mean"), number(band.meanDivergence)}};
        const std::optional<PatternAnalysis::Marking> marking = analysis.suggestMarking(band);
        row.insert(QStringLiteral("A"), marking ? QJsonValue(marking->a) : QJsonValue::Null);
        row.insert(QStringLiteral("B"), marking ? QJsonValue(marking->b) : QJsonValue::Null);
        row.insert(QStringLiteral("C"), marking ? QJsonValue(marking->c) : QJsonValue::Null);
        rows.append(row);
    }
    root_.insert(QStringLiteral("bands"), rows);
}

QByteArray SummaryJson::text() const
{
    QJsonObject root = root_;
    root.insert(QStringLiteral("outputs"), outputs_);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool SummaryJson::write(OutputFile& file) const
{
    const QByteArray bytes = text();
    return file.device().write(bytes) == bytes.size();
}
