#pragma once

#include <QString>

#include <exception>

// What an exception that stopped the work says, for a message: "not enough
// memory" for a failed allocation, else its own words.
class ExceptionText {
public:
    static QString of(const std::exception_ptr& error);
};
