#pragma once

#include <string>

// A system error's words, as every message of the tool gives them: the
// C library's, in the user's language where it has them, except for the
// commonest, which read the same everywhere.
class SystemError {
public:
    // Empty for 0.
    static std::string text(int code);
};
