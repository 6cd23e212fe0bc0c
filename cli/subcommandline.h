#pragma once

#include "lineverdict.h"
#include "parameteroptions.h"

#include <QCommandLineParser>
#include <QSet>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

// The command line of one of the tool's commands (the single run, sweep,
// map, analyse): a parser with --help, whose help names the command, and
// the eleven parameters, every one of which must read as a finite number.
// An option takes one dash or two alike ("-MM 160" is "--MM 160"); where
// one dash and a word name no option, the word reads as Qt's compacted
// short options do ("-M100", "-hv"). The positionals are told from the
// options by hand, so that a negative number is a positional.
class SubcommandLine {
public:
    // `command`: the subcommand's word ("sweep"), empty for a single run.
    explicit SubcommandLine(QString command);

    QCommandLineParser& parser() { return parser_; }
    const QCommandLineParser& parser() const { return parser_; }
    const QString& command() const { return command_; }
    const ParameterOptions& parameters() const { return parameters_; }

    void addOption(const QCommandLineOption& option);
    // The eleven parameters and --mean-from, where the mean starts.
    void addParameters();
    // -v, --version: the tool's name and version.
    void addVersion();
    // --jobs N: runs at once, one per core unless told.
    void addJobs();

    static constexpr int kMaxJobs = 1024;

    // The verdict when the command line decides it (a usage error, the
    // help, the version), else nothing and the positionals are read.
    std::optional<LineVerdict> parse(const QStringList& arguments);
    const QStringList& positional() const { return positional_; }

    // Each reads a value into `value`, or returns the usage error it is.
    // readNumber: a finite number with a point as the decimal separator.
    // readJobs: --jobs, a whole number from 1 to kMaxJobs.
    std::optional<LineVerdict> readNumber(const QString& text, double& value) const;
    std::optional<LineVerdict> readJobs(int& value) const;
    // readMeanFrom: --mean-from, a whole number from kMinMeanFrom to the
    // last element a table holds; 161 unless given.
    std::optional<LineVerdict> readMeanFrom(int& value) const;

    static constexpr int kMinMeanFrom = 4;

    // A one-line usage error pointing at this command's help.
    LineVerdict usage(const QString& message) const;

    // After a parse: the orbelle-cli command line that does the same again,
    // in words a POSIX shell reads back as they are: the tool, the command,
    // the arguments as typed, and every parameter they do not name, the
    // `varied` ones aside, with its default.
    QString commandText(std::initializer_list<Parameter> varied = {}) const;
    // After a parse: the parameters whose values differ from the defaults,
    // the `varied` ones aside, as a picture's subtitle names them
    // ("stepsPerDegree 20, Imax 600"); empty when none does.
    QString changedText(std::initializer_list<Parameter> varied = {}) const;

private:
    // The argument in the forms the parser reads as long options.
    QStringList longForms(const QString& argument) const;

    QString command_;
    QCommandLineParser parser_;
    ParameterOptions parameters_;
    QCommandLineOption help_;
    QCommandLineOption version_;
    QCommandLineOption jobs_;
    QCommandLineOption meanFrom_;
    bool hasVersion_ = false;
    QSet<QString> names_;
    QSet<QString> valueOptions_;
    QStringList arguments_;
    // Where "--" ends the options among the arguments, if it does.
    qsizetype endOfOptions_ = -1;
    QStringList positional_;
};
