#include "subcommandline.h"

#include "parameteroptions.h"
#include "plainnumberlocale.h"

#include <QCoreApplication>
#include <QThread>

#include <cmath>

SubcommandLine::SubcommandLine(QString command)
    : command_(std::move(command)), help_({"h", "help"}, QStringLiteral("Displays this help.")),
      jobs_(QStringLiteral("jobs"),
            QStringLiteral("Runs at once (default: one per core, here %1).")
                .arg(QThread::idealThreadCount()),
            QStringLiteral("n"), QString::number(QThread::idealThreadCount()))
{
    parser_.addOption(help_);
}

void SubcommandLine::addOption(const QCommandLineOption& option)
{
    parser_.addOption(option);
    if (!option.valueName().isEmpty())
        for (const QString& name : option.names())
            valueOptions_.insert(name);
}

void SubcommandLine::addParameters(const ParameterOptions& parameters)
{
    for (std::size_t k = 0; k < kParameterCount; ++k)
        addOption(parameters.option(static_cast<Parameter>(k)));
}

void SubcommandLine::addJobs()
{
    addOption(jobs_);
}

std::optional<LineVerdict> SubcommandLine::parse(const QStringList& arguments)
{
    // An option is a dash and a letter, or two dashes, and takes the next
    // argument when it has a value; anything else, "-5" included, is
    // positional.
    QStringList options;
    positional_.clear();
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        const QString& argument = arguments[k];
        const bool isOption = argument.size() > 1 && argument[0] == '-'
                              && (argument[1].isLetter() || argument[1] == '-');
        if (!isOption) {
            positional_.append(argument);
            continue;
        }
        options.append(argument);
        const QString name = argument.mid(argument.startsWith("--") ? 2 : 1);
        if (!name.contains('=') && valueOptions_.contains(name) && k + 1 < arguments.size())
            options.append(arguments[++k]);
    }
    if (!parser_.parse(QStringList(QCoreApplication::applicationName()) + options))
        return usage(parser_.errorText());
    if (parser_.isSet(help_)) {
        const QString tool = QCoreApplication::applicationName();
        return LineVerdict::print(
            parser_.helpText().replace(tool + " [options]", tool + ' ' + command_ + " [options]"));
    }
    // After "--", the parser leaves the rest positional.
    positional_ += parser_.positionalArguments();
    return std::nullopt;
}

std::optional<LineVerdict> SubcommandLine::readNumber(const QString& text, double& value) const
{
    const std::optional<double> number = PlainNumberLocale('.').toNumber(text.toStdString());
    if (!number || !std::isfinite(*number))
        return usage(QStringLiteral("'%1' is not a number").arg(text));
    value = *number;
    return std::nullopt;
}

std::optional<LineVerdict> SubcommandLine::readJobs(int& value) const
{
    bool ok = false;
    const int jobs = parser_.value(jobs_).toInt(&ok);
    if (!ok || jobs < 1 || jobs > kMaxJobs)
        return usage(QStringLiteral("--jobs takes a whole number from 1 to %1").arg(kMaxJobs));
    value = jobs;
    return std::nullopt;
}

LineVerdict SubcommandLine::usage(const QString& message) const
{
    return LineVerdict::usage(message, command_);
}
