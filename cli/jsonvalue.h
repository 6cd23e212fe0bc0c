#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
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
    JsonValue(bool value) : kind_(Kind::boolean), flag_(value) {}
    template <typename Whole,
              std::enable_if_t<std::is_integral_v<Whole> && !std::is_same_v<Whole, bool>, int> = 0>
    JsonValue(Whole value) : kind_(Kind::whole), whole_(static_cast<std::int64_t>(value))
    {
    }
    JsonValue(double value);
    JsonValue(const char* text) : kind_(Kind::text), text_(text) {}
    JsonValue(std::string text) : kind_(Kind::text), text_(std::move(text)) {}
    JsonValue(Array array) : kind_(Kind::array), array_(std::move(array)) {}
    JsonValue(Object object) : kind_(Kind::object), object_(std::move(object)) {}

    bool isNull() const { return kind_ == Kind::null; }
    bool isObject() const { return kind_ == Kind::object; }
    // The object's members, or the array's elements, to change; the value
    // must be one.
    Object& object() { return object_; }
    const Object& object() const { return object_; }
    Array& array() { return array_; }

    std::string text() const;

    // A double as a summary writes it.
    static std::string numberText(double value);

private:
    enum class Kind { null, boolean, whole, number, text, array, object };

    void write(std::string& out, int indent) const;

    Kind kind_ = Kind::null;
    bool flag_ = false;
    std::int64_t whole_ = 0;
    double number_ = 0;
    std::string text_;
    Array array_;
    Object object_;
};
