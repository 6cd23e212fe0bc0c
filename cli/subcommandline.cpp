#include "subcommandline.h"

#include "elementtable.h"
#include "plainnumberlocale.h"
#include "referenceangles.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A dash and a letter, or two dashes: anything else, "-5" and "-" included,
// is positional.
bool isOption(const QString& argument)
{
    return argument.size() > 1 && argument[0] == '-'
           && (argument[1].isLetter() || argument[1] == '-');
}

// A word as a POSIX shell reads it back: bare when it holds nothing the
// shell would take apart, else in single quotes, a quote inside closed,
// escaped and reopened.
QString shellWord(const QString& word)
{
    const auto plain = [](QChar c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || QStringView(u"@%+=:,./_-").contains(c);
    };
    if (word.isEmpty())
        return QStringLiteral("''");
    if (std::all_of(word.begin(), word.end(), plain))
        return word;
    // Single quotes keep everything but a quote, closed and escaped; a byte
    // that is not UTF-8 (an escape, see SurrogateEscape) is made by printf
    // from its octal code, so that the line stays text and still gives the
    // shell the very bytes typed.
    QString quoted;
    bool open = false;
    for (const QChar c : word) {
        const char16_t code = c.unicode();
        if (code >= 0xDC80 && code <= 0xDCFF) {
            if (open)
                quoted += QLatin1Char('\'');
            open = false;
            quoted += QStringLiteral("\"$(printf '\\%1')\"").arg(code - 0xDC00, 3, 8, QLatin1Char('0'));
            continue;
        }
        if (!open)
            quoted += QLatin1Char('\'');
        open = true;
        if (c == QLatin1Char('\''))
            quoted += QLatin1String("'\\''");
        else
            quoted += c;
    }
    if (open)
        quoted += QLatin1Char('\'');
    return quoted;
}

} // namespace

SubcommandLine::SubcommandLine(QString command)
    : command_(std::move(command)), help_({"h", "help"}, QStringLiteral("Displays this help.")),
      version_({"v", "version"}, QStringLiteral("Displays the version.")),
      jobs_(QStringLiteral("jobs"),
            QStringLiteral("Runs at once (default: one per core, here %1).")
                .arg(QThread::idealThreadCount()),
            QStringLiteral("n"), QString::number(QThread::idealThreadCount())),
      meanFrom_(QStringLiteral("mean-from"),
                QStringLiteral("The first element the mean divergence counts: the mean is the "
                               "sum of the divergences of elements N to Imax over Imax - (N - 1) "
                               "(default: %1).")
                    .arg(kFirstAveragedElement),
                QStringLiteral("N"), QString::number(kFirstAveragedElement))
{
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    addOption(help_);
}

void SubcommandLine::addOption(const QCommandLineOption& option)
{
    parser_.addOption(option);
    for (const QString& name : option.names()) {
        names_.insert(name);
        if (!option.valueName().isEmpty())
            valueOptions_.insert(name);
    }
}

void SubcommandLine::addParameters()
{
    for (std::size_t k = 0; k < kParameterCount; ++k)
        addOption(parameters_.option(static_cast<Parameter>(k)));
    addOption(meanFrom_);
}

void SubcommandLine::addVersion()
{
    addOption(version_);
    hasVersion_ = true;
}

void SubcommandLine::addJobs()
{
    addOption(jobs_);
}

QStringList SubcommandLine::longForms(const QString& argument) const
{
    if (argument.startsWith(QLatin1String("--")))
        return {argument};
    const QString word = argument.mid(1);
    if (names_.contains(word.section('=', 0, 0)))
        return {argument};
    // No option of that name: one-letter options run together, the last
    // one's value, if it takes one, attached ("-M100", "-M=100").
    QStringList forms;
    for (qsizetype at = 0; at < word.size(); ++at) {
        const QString letter = word.mid(at, 1);
        if (!names_.contains(letter))
            return {argument};
        const qsizetype rest = at + 1 < word.size() && word[at + 1] == '=' ? at + 2 : at + 1;
        if (valueOptions_.contains(letter)) {
            forms.append(rest < word.size() || rest > at + 1
                             ? QStringLiteral("-%1=%2").arg(letter, word.mid(rest))
                             : QStringLiteral("-%1").arg(letter));
            return forms;
        }
        // A value given to an option that takes none: the parser says so.
        if (rest > at + 1)
            return {argument};
        forms.append(QStringLiteral("-%1").arg(letter));
    }
    return forms;
}

std::optional<LineVerdict> SubcommandLine::parse(const QStringList& arguments)
{
    arguments_ = arguments;
    endOfOptions_ = -1;
    // The options go to the parser, each with the next argument when it
    // takes a value; the positionals stay here.
    QStringList options;
    positional_.clear();
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        const QString& argument = arguments[k];
        if (!isOption(argument)) {
            positional_.append(argument);
            continue;
        }
        if (argument == QLatin1String("--") && endOfOptions_ < 0)
            endOfOptions_ = k;
        const QStringList forms = longForms(argument);
        options += forms;
        const QString name = forms.last().mid(forms.last().startsWith("--") ? 2 : 1);
        if (!name.contains('=') && valueOptions_.contains(name) && k + 1 < arguments.size())
            options.append(arguments[++k]);
    }
    const QString tool = QCoreApplication::applicationName();
    if (!parser_.parse(QStringList(tool) + options)) {
        if (!parser_.unknownOptionNames().isEmpty())
            return usage(QStringLiteral("unknown option %1; the parameters are %2")
                             .arg(LineVerdict::quoted(parser_.unknownOptionNames().first()),
                                  ParameterOptions::names()));
        return usage(parser_.errorText());
    }
    if (parser_.isSet(help_)) {
        QString help = parser_.helpText();
        if (!command_.isEmpty())
            help.replace(tool + " [options]", tool + ' ' + command_ + " [options]");
        return LineVerdict::print(help);
    }
    if (hasVersion_ && parser_.isSet(version_))
        return LineVerdict::print(
            QStringLiteral("%1 %2\n").arg(tool, QCoreApplication::applicationVersion()));
    // After "--", the parser leaves the rest positional.
    positional_ += parser_.positionalArguments();
    if (const std::optional<QString> bad = parameters_.unreadable(parser_))
        return usage(*bad);
    return std::nullopt;
}

std::optional<LineVerdict> SubcommandLine::readNumber(const QString& text, double& value) const
{
    const std::optional<double> number = PlainNumberLocale('.').toNumber(text.toStdString());
    if (!number || !std::isfinite(*number))
        return usage(QStringLiteral("%1 is not a number").arg(LineVerdict::quoted(text)));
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

std::optional<LineVerdict> SubcommandLine::readMeanFrom(int& value) const
{
    bool ok = false;
    const int element = parser_.value(meanFrom_).toInt(&ok);
    if (!ok || element < kMinMeanFrom || element > kMaxElement)
        return usage(QStringLiteral("--mean-from takes a whole number from %1 to %2")
                         .arg(kMinMeanFrom)
                         .arg(kMaxElement));
    value = element;
    return std::nullopt;
}

LineVerdict SubcommandLine::usage(const QString& message) const
{
    return LineVerdict::usage(message, command_);
}

QString SubcommandLine::changedText(std::initializer_list<Parameter> varied) const
{
    const PlainNumberLocale locale('.');
    const CommandLineView::Texts texts = parameters_.texts(parser_);
    QStringList changed;
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const auto parameter = static_cast<Parameter>(k);
        if (std::find(varied.begin(), varied.end(), parameter) != varied.end())
            continue;
        // By value: "130.0" is the default 130.
        const std::optional<double> value = locale.toNumber(texts[k]);
        const std::optional<double> byDefault = locale.toNumber(defaultText(parameter));
        if (value && byDefault && *value == *byDefault
            && std::signbit(*value) == std::signbit(*byDefault))
            continue;
        changed << fromView(parameterName(parameter)) + QLatin1Char(' ')
                       + QString::fromStdString(texts[k]);
    }
    return changed.join(QStringLiteral(", "));
}

QString SubcommandLine::commandText(std::initializer_list<Parameter> varied) const
{
    QStringList defaults;
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const auto parameter = static_cast<Parameter>(k);
        if (parser_.isSet(parameters_.option(parameter))
            || std::find(varied.begin(), varied.end(), parameter) != varied.end())
            continue;
        defaults << QStringLiteral("--") + fromView(parameterName(parameter))
                 << fromView(defaultText(parameter));
    }
    // Options after "--" would be positionals.
    QStringList typed = arguments_;
    const qsizetype at = endOfOptions_ >= 0 ? endOfOptions_ : typed.size();
    for (qsizetype k = 0; k < defaults.size(); ++k)
        typed.insert(at + k, defaults[k]);

    QStringList words{QStringLiteral("orbelle-cli")};
    if (!command_.isEmpty())
        words.append(command_);
    for (const QString& argument : std::as_const(typed))
        words.append(shellWord(argument));
    return words.join(QLatin1Char(' '));
}
