#include "qtnumberlocale.h"

#include <QString>

#include <cmath>

QtNumberLocale::QtNumberLocale() : QtNumberLocale(QLocale::system())
{
}

QtNumberLocale::QtNumberLocale(const QLocale& locale) : locale_(locale)
{
    locale_.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
}

std::optional<double> QtNumberLocale::toNumber(std::string_view text) const
{
    bool ok = false;
    const double value = locale_.toDouble(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), &ok);
    if (ok)
        // Qt reads "nan" and "inf" as numbers; here they are not.
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    // A well-formed number beyond the range of a double comes back infinite.
    if (std::isinf(value))
        return value;
    return std::nullopt;
}

std::string QtNumberLocale::toText(double value) const
{
    return locale_
        .toString(value, useFixedNotation(value) ? 'f' : 'e', QLocale::FloatingPointShortest)
        .toStdString();
}
