#pragma once

#include "chartfile.h"
#include "commandlineview.h"
#include "lineverdict.h"
#include "parameteroptions.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of a single run, read and checked: the parameters, the
// outputs and their options. Reading opens no file and prints nothing.
class SingleRunLine {
public:
    SingleRunLine();

    // Whether the run goes on; the help, the version or a usage error
    // otherwise.
    LineVerdict read(const QStringList& arguments);

    // After a read that goes on:
    CommandLineView::Texts texts() const { return parameters_.texts(parser_); }
    bool printsProgress() const { return parser_.isSet(progress_); }
    // The side of the pictures, 1 to SingleRunCommand's kMaxSize.
    int side() const { return side_; }
    std::optional<QString> png() const { return path(png_); }
    std::optional<QString> svg() const { return path(svg_); }
    std::optional<QString> csv() const { return path(csv_); }
    std::optional<QString> plot() const { return path(plot_); }
    // The format the --plot file asks for by its suffix.
    ChartFile::Format plotFormat() const { return plotFormat_; }
    // Whether any output is a file; without one the run prints its mean.
    bool anyOutput() const { return anyOutput_; }

private:
    std::optional<QString> path(const QCommandLineOption& option) const;

    QCommandLineParser parser_;
    ParameterOptions parameters_;
    QCommandLineOption help_;
    QCommandLineOption version_;
    QCommandLineOption progress_;
    QCommandLineOption png_;
    QCommandLineOption size_;
    QCommandLineOption svg_;
    QCommandLineOption csv_;
    QCommandLineOption plot_;

    int side_;
    ChartFile::Format plotFormat_ = ChartFile::Format::png;
    bool anyOutput_ = false;
};
