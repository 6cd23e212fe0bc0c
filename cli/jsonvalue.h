#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

// A JSON value as the tool's summaries write it: null, a boolean, a number,
// a string, an array or an object, whose keys are kept sorted. text()
// writes it indented by four spaces, each value on a line of its own;
// a number with the fewest digits that read back to the same double, as
// a whole number when it is one that a double holds exactly (|n| ≤ 2⁵³),
// else in whichever of the decimal and the exponent forms is shorter.
// Strings are UTF-8; a byte that is not (a file name's) is written as the
// escape \udcXX that stands for it.
class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    using Object = std::map<std::string, JsonValue>;

    JsonValue() = default; // null
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : value_(value) {}
    template <typename Whole,
              std::enable_if_t<std::is_integral_v<Whole> && !std::is_same_v<Whole, bool>, int> = 0>
    JsonValue(Whole value) : value_(static_cast<std::int64_t>(value))
    {
    }
    JsonValue(double value);
    JsonValue(const char* text) : value_(std::string(text)) {}
    JsonValue(std::string text) : value_(std::move(text)) {}
    JsonValue(Array array) : value_(std::move(array)) {}
    JsonValue(Object object) : value_(std::move(object)) {}

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(value_); }
    // The object's members, or the array's elements, to change; the value
    // must be one.
    Object& object() { return std::get<Object>(value_); }
    const Object& object() const { return std::get<Object>(value_); }
    Array& array() { return std::get<Array>(value_); }

    std::string text() const;

    // A double as a summary writes it.
    static std::string numberText(double value);

private:
    void write(std::string& out, int indent) const;

    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> value_{
        nullptr};
};
