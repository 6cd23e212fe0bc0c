#pragma once

#include "parastichypair.h"

#include <string>

class NumberLocale;

// Texts as fields of the tool's CSV files.
class CsvText {
public:
    // The text as it is when it needs no quotes; else in double quotes,
    // its own double quotes doubled, as CSV readers expect.
    static std::string quoted(const std::string& text);
    // An outermost band's "m,n,class" as sweeps and maps write it: m and n
    // empty without a pair, the class "faulted" for a run that did not
    // complete.
    static std::string pairCells(bool completed, int m, int n, PairClass pairClass,
                                 const NumberLocale& locale);
};
