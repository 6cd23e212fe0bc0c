#pragma once

#include "lineverdict.h"

#include <QCommandLineParser>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class ParameterOptions;

// The command line of a command that takes numbers among its positional
// arguments (sweep, map): a parser with --help, whose help names the
// command, and the positionals told from the options by hand, so that a
// negative number is not read as an option.
class SubcommandLine {
public:
    explicit SubcommandLine(QString command);

    QCommandLineParser& parser() { return parser_; }
    const QCommandLineParser& parser() const { return parser_; }

    void addOption(const QCommandLineOption& option);
    void addParameters(const ParameterOptions& parameters);
    // --jobs N: runs at once, one per core unless told.
    void addJobs();

    static constexpr int kMaxJobs = 1024;

    // The verdict when the command line decides it (a usage error, the
    // help), else nothing and the positionals are read.
    std::optional<LineVerdict> parse(const QStringList& arguments);
    const QStringList& positional() const { return positional_; }

    // Each reads a value into `value`, or returns the usage error it is.
    // readNumber: a finite number with a point as the decimal separator.
    // readJobs: --jobs, a whole number from 1 to kMaxJobs.
    std::optional<LineVerdict> readNumber(const QString& text, double& value) const;
    std::optional<LineVerdict> readJobs(int& value) const;

    // A one-line usage error pointing at this command's help.
    LineVerdict usage(const QString& message) const;

private:
    QString command_;
    QCommandLineParser parser_;
    QCommandLineOption help_;
    QCommandLineOption jobs_;
    QSet<QString> valueOptions_;
    QStringList positional_;
};
