#pragma once

#include "commandlineview.h"
#include "lineverdict.h"
#include "outputoptions.h"
#include "pictureoptions.h"
#include "subcommandline.h"

#include <QCommandLineOption>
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
    CommandLineView::Texts texts() const { return line_.parameters().texts(line_.parser()); }
    // --bands: 1 to kMaxElement, and no more than Imax;
    // nothing for bands of the default size.
    std::optional<int> bandCount() const { return bandCount_; }
    std::optional<QString> svg() const { return outputs_.path(OutputOptions::Output::svg); }
    std::optional<QString> png() const { return outputs_.path(OutputOptions::Output::png); }
    std::optional<QString> csv() const { return outputs_.path(OutputOptions::Output::csv); }
    std::optional<QString> json() const { return outputs_.path(OutputOptions::Output::json); }
    // Whether the table is printed: not when an output takes the standard
    // output.
    bool printsTable() const { return !outputs_.toStandardOutput(); }
    PictureOptions pictureOptions() const { return pictures_; }
    // The command line that makes the same outputs again.
    QString command() const { return pictures_.command; }
    // --mean-from: the first element the mean counts.
    int meanFrom() const { return pictures_.meanFrom; }

    // The outputs it names, and how their pictures are drawn.
    const OutputOptions& outputs() const { return outputs_; }

private:
    SubcommandLine line_;
    OutputOptions outputs_;
    QCommandLineOption bands_;
    QCommandLineOption marking_;

    std::optional<int> bandCount_;
    PictureOptions pictures_;
};
