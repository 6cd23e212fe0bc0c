#pragma once

#include "meanabsence.h"
#include "pictureformat.h"
#include "pictureoptions.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class CommandLineView;
class OutputSink;
class QChart;
class QGraphicsWidget;

// A run's divergences as a page of two panels, laid out at the chart
// file's size. Above, the divergence of every element against its index,
// the running mean from element 161 on and the reference angle; below, the
// running mean's distance from the reference on a log scale, where its
// approach shows that the upper panel cannot: at the defaults the mean
// ends 0.002° from the golden angle. The reference is the golden angle, or
// the Lucas angle for a run whose mean lies nearer to it.
//
// A title names the chart and a subtitle the parameters that differ from
// the defaults. The legend names only what is drawn, each swatch drawn as
// its series is; the reference angle outside the divergence axis, or a
// running mean the run does not have, is said in a note under the panels.
class DivergenceChart {
public:
    // The view must hold a completed run; `noMean` says why it has no mean,
    // if it has none.
    DivergenceChart(const CommandLineView& view, std::optional<MeanAbsence::Reason> noMean,
                    const PictureOptions& options);
    ~DivergenceChart();
    DivergenceChart(const DivergenceChart&) = delete;
    DivergenceChart& operator=(const DivergenceChart&) = delete;

    // The panels, their series named as their legends name them ("divergence",
    // "running mean from element 161", "golden angle 137.5078°"; below,
    // "distance from the golden angle"). A panel with nothing to draw has
    // no series and no axes, and says why in its middle.
    QChart& divergencePanel() const { return *divergences_; }
    QChart& convergencePanel() const { return *convergence_; }
    // The angle the mean is measured against, and its name.
    double referenceAngle() const { return reference_; }
    const QString& referenceName() const { return referenceName_; }

    const QString& title() const { return title_; }
    // The parameters that differ from the defaults, or that none does.
    const QString& subtitle() const { return subtitle_; }
    // The notes under the panels, in order; none for the default run.
    const QStringList& notes() const { return notes_; }
    // What the file says it shows: the title, the subtitle, the series and
    // the notes.
    QString description() const;

    // Writes the page into the open file; false when painting failed. The
    // chart stays as it was.
    bool write(PictureFormat format, OutputSink& file, const PictureOptions& options);

private:
    // Each fills its panel and gives what the panel says in its middle
    // when it has nothing to draw, else nothing.
    QString addDivergencePanel(const CommandLineView& view,
                               std::optional<MeanAbsence::Reason> noMean);
    QString addConvergencePanel(const CommandLineView& view);
    void addTexts();

    std::unique_ptr<QGraphicsWidget> page_;
    QChart* divergences_ = nullptr;
    QChart* convergence_ = nullptr;
    double reference_ = 0;
    QString referenceName_;
    QString title_;
    QString subtitle_;
    QStringList notes_;
    // Where the mean starts: element 161 unless told.
    int meanFrom_ = kFirstAveragedElement;
    // The running mean by element from meanFrom_ on; empty without a mean.
    std::vector<double> means_;
};
