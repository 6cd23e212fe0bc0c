#pragma once

#include <optional>
#include <string_view>

// Whole numbers as the tool reads them in its arguments and in names such as
// /dev/fd/3.
class WholeNumber {
public:
    // An optional sign and decimal digits, blanks around them allowed, that
    // fit an int; nothing for any other text.
    static std::optional<int> read(std::string_view text);
};
