#pragma once

#include "commandlineview.h"

#include <QCommandLineOption>
#include <QList>

class QCommandLineParser;

// The eleven run parameters as command-line options named after their
// fields (--f1 … --pc), each defaulting to the window's opening text.
class ParameterOptions {
public:
    ParameterOptions();

    void addTo(QCommandLineParser& parser) const;

    // The texts the run reads, options given or not, exactly as typed.
    CommandLineView::Texts texts(const QCommandLineParser& parser) const;

    const QCommandLineOption& option(Parameter parameter) const
    {
        return options_[static_cast<qsizetype>(parameter)];
    }

    // The parameter with this short name ("MM", "stepsPerDegree").
    static std::optional<Parameter> byName(const QString& name);

private:
    QList<QCommandLineOption> options_;
};
