/*
 * Builds CSV fields: one free text, quoted where needed, or the three cells that describe a pair.
 */
#include "csvtext.h"

#include "numberlocale.h"

std::string CsvText::quoted(const std::string& text)
{
    if (text.find_first_of(",\"\n\r") == std::string::npos)
        return text;
    // The text a"b comes out as "a""b".
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"')
            result += '"';
        result += c;
    }
    return result + '"';
}

std::string CsvText::pairCells(bool completed, int m, int n, PairClass pairClass,
                               const NumberLocale& locale)
{
    // The lone comma keeps the number of columns: a faulted run gives ",,faulted".
    std::string cells = completed && m >= 1 ? locale.toText(m) + ',' + locale.toText(n) : ",";
    cells += ',';
    cells += completed ? std::string(pairClassName(pairClass)) : "faulted";
    return cells;
}
