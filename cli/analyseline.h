#pragma once

#include "commandlineview.h"
#include "lineverdict.h"
#include "parameteroptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of an analysis, read and checked: the parameters, the
// bands and the outputs. Reading opens no file and prints nothing.
class AnalyseLine {
public:
    AnalyseLine();

    static inline const QString kCommand = QStringLiteral("analyse");

    // Whether the analysis goes on; the help or a usage error otherwise.
    LineVerdict read(const QStringList& arguments);

    // After a read that goes on:
    CommandLineView::Texts texts() const { return parameters_.texts(parser_); }
    // --bands: 1 to kMaxElement, and no more than Imax when Imax reads;
    // nothing for bands of the default size.
    std::optional<int> bandCount() const { return bandCount_; }
    std::optional<QString> svg() const { return path(svg_); }
    std::optional<QString> png() const { return path(png_); }
    std::optional<QString> csv() const { return path(csv_); }

private:
    std::optional<QString> path(const QCommandLineOption& option) const;

    QCommandLineParser parser_;
    ParameterOptions parameters_;
    QCommandLineOption help_;
    QCommandLineOption bands_;
    QCommandLineOption svg_;
    QCommandLineOption png_;
    QCommandLineOption csv_;

    std::optional<int> bandCount_;
};
