#pragma once

#include "numberlocale.h"

#include <QLocale>

// The user's number conversions through Qt's system locale (Qt reads
// LC_ALL, LC_NUMERIC and LANG itself). Group separators are neither written
// nor accepted, so that "1,5" in an English locale is refused rather than
// read as 15.
class QtNumberLocale : public NumberLocale {
public:
    QtNumberLocale();
    explicit QtNumberLocale(const QLocale& locale);

    std::optional<double> toNumber(std::string_view text) const override;
    std::string toText(double value) const override;

private:
    QLocale locale_;
};
