#pragma once

#include <exception>
#include <string>

// What an exception that stopped the work says, for a message: "not enough
// memory" for a failed allocation, else its own words.
class ExceptionText {
public:
    static std::string of(const std::exception_ptr& error);
};
