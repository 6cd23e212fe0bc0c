#include "parameteroptions.h"

#include "argumentbytes.h"
#include "lineverdict.h"
#include "plainnumberlocale.h"
#include "surrogateescape.h"

#include <QCommandLineParser>

#include <array>
#include <cmath>

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What --help says of each parameter, in the order of the enumeration.
constexpr std::array<const char*, kParameterCount> kDescriptions = {
    "Angle of element 1, in degrees",
    "Angle of element 2, in degrees",
    "Angle of element 3, in degrees",
    "Start of the search zone, in degrees past the previous angle",
    "End of the search zone, in degrees past the previous angle",
    "Red marking period, in grown elements",
    "Green marking period, in grown elements",
    "Blue marking period, in grown elements",
    "Index of the last element, at most 2000",
    "Candidate angles per degree",
    "First neighbour scanned, in percent of the element's index",
};

} // namespace

ParameterOptions::ParameterOptions()
{
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const auto parameter = static_cast<Parameter>(k);
        QCommandLineOption option(fromView(parameterName(parameter)),
                                  QStringLiteral("%1 (default %2).")
                                      .arg(QString::fromUtf8(kDescriptions[k]),
                                           fromView(defaultText(parameter))),
                                  QStringLiteral("number"), fromView(defaultText(parameter)));
        options_.append(option);
    }
}

void ParameterOptions::addTo(QCommandLineParser& parser) const
{
    for (const QCommandLineOption& option : options_)
        parser.addOption(option);
}

CommandLineView::Texts ParameterOptions::texts(const QCommandLineParser& parser) const
{
    CommandLineView::Texts texts;
    for (std::size_t k = 0; k < kParameterCount; ++k)
        // A value given in bytes that are not UTF-8 is no number either; its
        // fault message shows the bad bytes as U+FFFD.
        texts[k] = readableText(parser.value(options_[static_cast<qsizetype>(k)]))
                       .toStdString();
    return texts;
}

std::optional<QString> ParameterOptions::unreadable(const QCommandLineParser& parser) const
{
    // The texts and the reading the run itself takes: a text refused here
    // is one the run would fault on, and every one it reads goes through.
    const PlainNumberLocale locale('.');
    const CommandLineView::Texts all = texts(parser);
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const std::optional<double> value = locale.toNumber(all[k]);
        if (value && std::isfinite(*value))
            continue;
        const QCommandLineOption& option = options_[static_cast<qsizetype>(k)];
        // A number beyond a double's range reads as an infinity: it is a
        // number, only too large for the run.
        const QString what = value && std::isinf(*value) ? QStringLiteral("is too large a number")
                                                         : QStringLiteral("is not a number");
        return QStringLiteral("--%1: %2 %3")
            .arg(option.names().first(), LineVerdict::quoted(parser.value(option)), what);
    }
    return std::nullopt;
}

QString ParameterOptions::names()
{
    QStringList names;
    for (std::size_t k = 0; k < kParameterCount; ++k)
        names.append(fromView(parameterName(static_cast<Parameter>(k))));
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

std::optional<Parameter> ParameterOptions::byName(const QString& name)
{
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const auto parameter = static_cast<Parameter>(k);
        if (name == fromView(parameterName(parameter)))
            return parameter;
    }
    return std::nullopt;
}
