/*
 * Parses a command line against declared options and writes the help text. Each name maps to an
 * index into the option list, and values are kept under that index, so all the names of an option
 * share them. Options must be added before parse(), which starts afresh on each call and records
 * what isSet(), value() and errorText() then answer from. The help is laid out in UTF-16 and
 * turned back into bytes at the end.
 */
#include "commandlineparser.h"

#include "surrogateescape.h"

#include <algorithm>

namespace {

constexpr std::size_t kLineWidth = 79;
constexpr std::size_t kMaxNamesWidth = 50;
constexpr std::u16string_view kIndentation = u"  ";

// Whitespace as Unicode has it: where a description may be broken.
bool isSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
           || c == 0x205F || c == 0x3000;
}

// `text` filled with spaces to `width` characters, never cut.
std::u16string justified(std::u16string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), u' ');
    return text;
}

// The lines of one option or positional: its names in a column `width`
// wide, its description beside them, broken at the last space before the
// 79th column, or where it says so, and its names broken in turn when they
// are wider than their column.
std::u16string wrapped(const std::u16string& names, std::size_t width,
                       const std::u16string& description)
{
    std::size_t nameAt = 0;
    // Each call takes the next `width` characters of the names, and an empty piece once they are
    // used up, so later description lines get a blank column.
    const auto nextNames = [&] {
        const std::u16string part = names.substr(std::min(nameAt, names.size()), width);
        nameAt += part.size();
        return part;
    };
    std::u16string text;
    std::size_t lineStart = 0;
    std::ptrdiff_t lastBreakable = -1;
    // What is left of a line for the description. With width 20 it is 79 - (2 + 20 + 1) = 56
    // characters.
    const auto most = static_cast<std::ptrdiff_t>(kLineWidth)
                      - static_cast<std::ptrdiff_t>(kIndentation.size() + width + 1);
    std::ptrdiff_t x = 0;
    const std::size_t length = description.size();
    for (std::size_t i = 0; i < length; ++i) {
        ++x;
        const char16_t c = description[i];
        if (isSpace(c))
            lastBreakable = static_cast<std::ptrdiff_t>(i);
        std::ptrdiff_t breakAt = -1;
        std::size_t nextLineStart = 0;
        // The limit is passed and there is a space to break at, which is dropped. With 56
        // characters to a line, a space that comes 57th still lets the full 56 stand.
        if (x > most && lastBreakable != -1) {
            breakAt = lastBreakable;
            // Without a space the word is cut one character earlier than above, since character i
            // stays on this line. The end of the description takes the same branch to flush the
            // last line.
            nextLineStart = static_cast<std::size_t>(lastBreakable) + 1;
        } else if ((x > most - 1 && lastBreakable == -1) || i == length - 1) {
            breakAt = static_cast<std::ptrdiff_t>(i) + 1;
            nextLineStart = static_cast<std::size_t>(breakAt);
        } else if (c == u'\n') {
            // A line break in the description ends the line and is not copied; the one added below
            // replaces it.
            breakAt = static_cast<std::ptrdiff_t>(i);
            nextLineStart = i + 1;
        }
        if (breakAt != -1) {
            text += kIndentation;
            text += justified(nextNames(), width);
            text += u' ';
            text += description.substr(lineStart, static_cast<std::size_t>(breakAt) - lineStart);
            text += u'\n';
            x = 0;
            lastBreakable = -1;
            lineStart = nextLineStart;
            // No line starts with a space. The character a line starts with
            // is passed over by the count, as it always was.
            if (lineStart < length && isSpace(description[lineStart]))
                ++lineStart;
            i = lineStart;
        }
    }
    // Prints the names left when the description runs out first, or when it is empty and the loop
    // above never ran.
    while (nameAt < names.size()) {
        text += kIndentation;
        text += nextNames();
        text += u'\n';
    }
    return text;
}

std::u16string utf16(const std::string& text)
{
    return SurrogateEscape::decode(text);
}

} // namespace

// All the names are checked before anything is stored, so an option with a name already taken is
// refused whole and the parser stays as it was.
bool CommandLineParser::addOption(const CommandLineOption& option)
{
    for (const std::string& name : option.names())
        if (names_.count(name))
            return false;
    const auto at = static_cast<int>(options_.size());
    options_.push_back(option);
    for (const std::string& name : option.names())
        names_[name] = at;
    return true;
}

void CommandLineParser::addPositionalArgument(std::string name, std::string description)
{
    positionals_.push_back({std::move(name), std::move(description)});
}

// The option's index, or -1 for a name that was never declared.
int CommandLineParser::find(const std::string& name) const
{
    const auto found = names_.find(name);
    return found == names_.end() ? -1 : found->second;
}

// Records the name as it was typed. Unknown names are collected rather than ending the parse, so
// that one message can list them all.
bool CommandLineParser::registerFound(const std::string& name)
{
    if (find(name) >= 0) {
        found_.push_back(name);
        return true;
    }
    unknownNames_.push_back(name);
    return false;
}

// Takes the value after "=" or, failing that, the next argument, and moves `at` onto the argument
// it used so that parse() does not read it again.
bool CommandLineParser::readValue(const std::string& name, const std::string& argument,
                                  std::size_t& at, const std::vector<std::string>& arguments)
{
    const int option = find(name);
    if (option < 0)
        return true;
    // The first "=" divides name and value, so "--name=a=b" gives "a=b", and "--name=" gives an
    // empty value.
    const std::size_t assign = argument.find('=');
    if (!options_[static_cast<std::size_t>(option)].valueName().empty()) {
        if (assign == std::string::npos) {
            // The next argument is taken whatever it looks like: after an option with a value,
            // "-5" is that value and not an option.
            ++at;
            if (at == arguments.size()) {
                error_ = "Missing value after '" + argument + "'.";
                return false;
            }
            values_[option].push_back(arguments[at]);
        } else {
            values_[option].push_back(argument.substr(assign + 1));
        }
    } else if (assign != std::string::npos) {
        error_ = "Unexpected value after '" + argument.substr(0, assign) + "'.";
        return false;
    }
    return true;
}

bool CommandLineParser::parse(const std::vector<std::string>& arguments)
{
    // Results of an earlier parse are dropped, while the declared options stay.
    error_.clear();
    positional_.clear();
    found_.clear();
    unknownNames_.clear();
    values_.clear();
    if (arguments.empty())
        return false;
    // A failure is remembered but the loop goes on, so the later arguments are still sorted.
    bool failed = false;
    bool forcePositional = false;
    // Element 0 is the program's name and is skipped.
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (forcePositional) {
            positional_.push_back(argument);
        } else if (argument.compare(0, 2, "--") == 0) {
            if (argument.size() > 2) {
                const std::string rest = argument.substr(2);
                const std::string name = rest.substr(0, rest.find('='));
                // An unknown name skips readValue, so an argument meant as its value is read on
                // its own.
                if (!registerFound(name) || !readValue(name, argument, at, arguments))
                    failed = true;
            } else {
                // A bare "--" is not kept itself; everything after it is positional, even with a
                // leading dash.
                forcePositional = true;
            }
        } else if (!argument.empty() && argument[0] == '-') {
            // A lone "-" names no option and counts as positional.
            if (argument.size() == 1) {
                positional_.push_back(argument);
                continue;
            }
            // One dash works as two do: "-ab" is the option "ab", not "a" and "b" together.
            const std::string rest = argument.substr(1);
            const std::string name = rest.substr(0, rest.find('='));
            if (!registerFound(name) || !readValue(name, argument, at, arguments))
                failed = true;
        } else {
            positional_.push_back(argument);
        }
        if (at >= arguments.size())
            break;
    }
    return !failed;
}

// A value error takes precedence over unknown names. The text is empty when neither was recorded.
std::string CommandLineParser::errorText() const
{
    if (!error_.empty())
        return error_;
    if (unknownNames_.size() == 1)
        return "Unknown option '" + unknownNames_.front() + "'.";
    if (unknownNames_.size() > 1) {
        std::string names;
        for (const std::string& name : unknownNames_)
            names += (names.empty() ? "" : ", ") + name;
        return "Unknown options: " + names + ".";
    }
    return {};
}

// The names found are stored as typed, so each of the option's names has to be looked for.
bool CommandLineParser::isSet(const CommandLineOption& option) const
{
    return std::any_of(option.names().begin(), option.names().end(), [this](const std::string& name) {
        return std::find(found_.begin(), found_.end(), name) != found_.end();
    });
}

// The option is looked up by its first name, which leads to the values given under any of its
// names. When it is given several times the last value wins: "--name 1 --name 2" reads as 2.
// Without one, the default applies, or else an empty string.
std::string CommandLineParser::value(const CommandLineOption& option) const
{
    const int at = option.names().empty() ? -1 : find(option.names().front());
    if (at < 0)
        return {};
    const auto given = values_.find(at);
    const std::vector<std::string>& values =
        given != values_.end() && !given->second.empty()
            ? given->second
            : options_[static_cast<std::size_t>(at)].defaultValues();
    return values.empty() ? std::string() : values.back();
}

std::string CommandLineParser::helpText(const std::string& program) const
{
    std::u16string usage = utf16(program);
    if (!options_.empty())
        usage += u" [options]";
    for (const Positional& positional : positionals_)
        usage += u' ' + utf16(positional.name);
    std::u16string text = u"Usage: " + usage + u'\n';
    if (!description_.empty())
        text += utf16(description_) + u'\n';
    text += u'\n';
    if (!options_.empty())
        text += u"Options:\n";
    std::vector<std::u16string> names;
    // Counts UTF-16 units, not bytes, so an accented letter does not widen the column. The column
    // is one wider than the longest name, which keeps it at least 1: wrapped() would never get
    // through the names with a width of 0.
    std::size_t longest = 0;
    for (const CommandLineOption& option : options_) {
        if (option.hiddenFromHelp())
            continue;
        std::u16string shown;
        for (const std::string& name : option.names()) {
            if (!shown.empty())
                shown += u", ";
            shown += (name.size() == 1 ? u"-" : u"--") + utf16(name);
        }
        if (!option.valueName().empty())
            shown += u" <" + utf16(option.valueName()) + u'>';
        longest = std::max(longest, shown.size());
        names.push_back(std::move(shown));
    }
    // The options' column holds the positionals' names too.
    const std::size_t width = std::min(kMaxNamesWidth, longest + 1);
    // Indexes the names gathered above, so this loop must skip the same hidden options as the
    // first one to keep each name beside its own description.
    std::size_t k = 0;
    for (const CommandLineOption& option : options_) {
        if (option.hiddenFromHelp())
            continue;
        text += wrapped(names[k++], width, utf16(option.description()));
    }
    if (!positionals_.empty()) {
        if (!options_.empty())
            text += u'\n';
        text += u"Arguments:\n";
        for (const Positional& positional : positionals_)
            text += wrapped(utf16(positional.name), width, utf16(positional.description));
    }
    return SurrogateEscape::encode(text);
}
