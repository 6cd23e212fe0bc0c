#pragma once

#include "commandlineview.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <optional>

class QCommandLineParser;

// The eleven run parameters as command-line options named after their
// fields (--f1 … --pc), each defaulting to the window's opening text.
class ParameterOptions {
public:
    ParameterOptions();

    void addTo(QCommandLineParser& parser) const;

    // The texts the run reads, options given or not, exactly as typed.
    CommandLineView::Texts texts(const QCommandLineParser& parser) const;

    // The first parameter given a text that does not read as a finite
    // number, as the run reads it, in words: "--M: 'abc' is not a number".
    // Nothing when every one reads.
    std::optional<QString> unreadable(const QCommandLineParser& parser) const;

    const QCommandLineOption& option(Parameter parameter) const
    {
        return options_[static_cast<qsizetype>(parameter)];
    }

    // The parameter with this short name ("MM", "stepsPerDegree").
    static std::optional<Parameter> byName(const QString& name);
    // Every parameter's name, for messages: "f1, f2, … and pc".
    static QString names();

private:
    QList<QCommandLineOption> options_;
};
