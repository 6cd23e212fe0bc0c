/*
 * Looks for a comma, quote or line break first; only then does a"b become "a""b".
 */
#include "csvtext.h"

std::string CsvText::quoted(const std::string& text)
{
    if (text.find_first_of(",\"\n\r") == std::string::npos)
        return text;
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"')
            result += '"';
        result += c;
    }
    return result + '"';
}
