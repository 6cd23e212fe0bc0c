#pragma once

#include <string>

// Texts as fields of the tool's CSV files.
class CsvText {
public:
    // The text as it is when it needs no quotes; else in double quotes,
    // its own double quotes doubled, as CSV readers expect.
    static std::string quoted(const std::string& text);
};
