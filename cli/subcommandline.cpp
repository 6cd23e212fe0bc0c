/*
 * Sorts a raw argument list into options and positionals, checks the numbers among them, and
 * writes the command line back as text a shell can read. Options registered with addOption go both
 * to the parser and to two sets of names; parse uses the sets to split run-together letters and to
 * pair an option with its value, then hands the parser the options alone. The order is fixed: add
 * the options, parse, then read values or ask for the texts, which draw on the parser's state and
 * the arguments kept by parse.
 */
#include "subcommandline.h"

#include "elementtable.h"
#include "plainnumberlocale.h"
#include "referenceangles.h"
#include "surrogateescape.h"
#include "wholenumber.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cwctype>
#include <sched.h>
#include <unistd.h>

namespace {

// A letter as Unicode has it; the C library's UTF-8 classes tell those past
// ASCII.
bool isLetter(char32_t code)
{
    // ASCII is settled without the C library, so plain options still work where the locale below
    // cannot be made.
    if (code < 0x80)
        return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
    // Made once, on the first letter past ASCII, and kept for the life of the process. If it
    // cannot be made, no such letter counts as one, and a dash before it makes a positional.
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return utf8 != locale_t(0) && ::iswalpha_l(static_cast<wint_t>(code), utf8) != 0;
}

// A dash and a letter, or two dashes: anything else, "-5" and "-" included,
// is positional.
bool isOption(const std::string& argument)
{
    if (argument.size() < 2 || argument[0] != '-')
        return false;
    if (argument[1] == '-')
        return true;
    // The character after the dash may take several bytes, so it is decoded whole. A length of 0
    // means the bytes are not UTF-8, and the argument is then a positional.
    char32_t code = 0;
    return SurrogateEscape::sequenceAt(argument, 1, code) > 0 && isLetter(code);
}

// The characters shellWord may leave unquoted. The test against 0x80 has to come before the cast:
// code 0x140 cut down to one byte would be 0x40, the '@' of the list, and would pass as plain.
bool isPlain(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || (c < 0x80 && std::string_view("@%+=:,./_-").find(static_cast<char>(c))
                               != std::string_view::npos);
}

// A word as a POSIX shell reads it back: bare when it holds nothing the
// shell would take apart, else in single quotes, a quote inside closed,
// escaped and reopened.
std::string shellWord(const std::string& word)
{
    // Without the quotes the shell would drop an empty argument, and the ones after it would move
    // up a place.
    if (word.empty())
        return "''";
    bool plain = true;
    for (std::size_t at = 0; at < word.size() && plain;) {
        char32_t code = 0;
        const std::size_t length = SurrogateEscape::sequenceAt(word, at, code);
        plain = length > 0 && isPlain(code);
        at += length > 0 ? length : 1;
    }
    if (plain)
        return word;
    // Single quotes keep everything but a quote, closed and escaped; a byte
    // that is not UTF-8 is made by printf from its octal code, so that the
    // line stays text and still gives the shell the very bytes typed.
    std::string quoted;
    // Whether a single-quoted stretch is under way in `quoted`. It is opened only when a readable
    // character comes, and closed before a raw byte, since the shell expands nothing inside single
    // quotes.
    bool open = false;
    for (std::size_t at = 0; at < word.size();) {
        char32_t code = 0;
        const std::size_t length = SurrogateEscape::sequenceAt(word, at, code);
        if (length == 0) {
            if (open)
                quoted += '\'';
            open = false;
            const auto byte = static_cast<unsigned char>(word[at]);
            // Three octal digits, from the top two bits down: byte 0xE9 is 233, which gives 3, 5
            // and 1, so printf gets \351. The double quotes around the substitution keep the shell
            // from splitting its result.
            quoted += "\"$(printf '\\";
            quoted += static_cast<char>('0' + (byte >> 6));
            quoted += static_cast<char>('0' + ((byte >> 3) & 7));
            quoted += static_cast<char>('0' + (byte & 7));
            quoted += "')\"";
            ++at;
            continue;
        }
        if (!open)
            quoted += '\'';
        open = true;
        // The quote closes the stretch, stands escaped, and opens a new one, so `open` stays true:
        // it's becomes 'it'\''s'.
        if (code == '\'')
            quoted += "'\\''";
        else
            quoted.append(word, at, length);
        at += length;
    }
    if (open)
        quoted += '\'';
    return quoted;
}

// The separator goes before each word but the first, so an empty list gives an empty text, which
// is how changedText says that nothing differs.
std::string join(const std::vector<std::string>& words, const std::string& between)
{
    std::string text;
    for (std::size_t k = 0; k < words.size(); ++k)
        text += (k > 0 ? between : std::string()) + words[k];
    return text;
}

} // namespace

const char* SubcommandLine::version()
{
    return ORBELLE_VERSION;
}

// Counts the cores in the process's affinity mask, so a process pinned to two of eight gets 2. If
// the mask cannot be read, the count of online processors stands in; sysconf answers -1 on
// failure, which the maximum turns into 1.
int SubcommandLine::idealJobs()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0)
        return std::max(1, CPU_COUNT(&cores));
    return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

SubcommandLine::SubcommandLine(std::string command)
    : command_(std::move(command)),
      help_(std::vector<std::string>{"h", "help"}, "Displays this help."),
      version_(std::vector<std::string>{"v", "version"}, "Displays the version."),
      jobs_("jobs",
            "Runs at once (default: one per core, here " + std::to_string(idealJobs()) + ").", "n",
            std::to_string(idealJobs())),
      meanFrom_("mean-from",
                "The first element the mean divergence counts: the mean is the sum of the "
                "divergences of elements N to Imax over Imax - (N - 1) (default: "
                    + std::to_string(kFirstAveragedElement) + ").",
                "N", std::to_string(kFirstAveragedElement))
{
    // The help is the one option registered for each command. The others are built above but stay
    // unknown to the parser until addVersion, addJobs or addParameters puts them in.
    addOption(help_);
}

// Records each spelling of the option, so "h" and "help" are both known. An option given straight
// to the parser would miss the sets: its value, typed as a separate word, would land among the
// positionals.
void SubcommandLine::addOption(const CommandLineOption& option)
{
    parser_.addOption(option);
    for (const std::string& name : option.names()) {
        names_.insert(name);
        if (!option.valueName().empty())
            valueOptions_.insert(name);
    }
}

void SubcommandLine::addParameters()
{
    for (std::size_t k = 0; k < kParameterCount; ++k)
        addOption(parameters_.option(static_cast<Parameter>(k)));
    addOption(meanFrom_);
}

void SubcommandLine::addVersion()
{
    addOption(version_);
    // Keeps parse from asking about a version option that this command never registered.
    hasVersion_ = true;
}

void SubcommandLine::addJobs()
{
    addOption(jobs_);
}

// Expects an argument isOption accepted, so at least one character follows the dash and the result
// holds at least one form; parse relies on that when it takes the last. A word that is a known
// name up to its '=' goes through whole, before any splitting into letters is tried.
std::vector<std::string> SubcommandLine::longForms(const std::string& argument) const
{
    if (argument.compare(0, 2, "--") == 0)
        return {argument};
    const std::string word = argument.substr(1);
    if (names_.count(word.substr(0, word.find('='))))
        return {argument};
    // No option of that name: one-letter options run together, the last
    // one's value, if it takes one, attached ("-M100", "-M=100").
    std::vector<std::string> forms;
    for (std::size_t at = 0; at < word.size(); ++at) {
        const std::string letter = word.substr(at, 1);
        if (!names_.count(letter))
            return {argument};
        // Where a value would start, past an '=' if one follows the letter. In "-hM=100" the h has
        // none, then M stands at 1 and its value at 3, which gives "-h" and "-M=100".
        const std::size_t rest = at + 1 < word.size() && word[at + 1] == '=' ? at + 2 : at + 1;
        if (valueOptions_.count(letter)) {
            // The second test catches "-M=": it stays an option with an empty value, where a bare
            // "-M" would make parse take the next argument as the value.
            forms.push_back(rest < word.size() || rest > at + 1
                                ? "-" + letter + "=" + word.substr(std::min(rest, word.size()))
                                : "-" + letter);
            return forms;
        }
        // A value given to an option that takes none: the parser says so.
        if (rest > at + 1)
            return {argument};
        forms.push_back("-" + letter);
    }
    return forms;
}

std::optional<LineVerdict> SubcommandLine::parse(const std::vector<std::string>& arguments,
                                                 const std::string& program)
{
    // Kept as typed, before any rewriting, for commandText to repeat.
    arguments_ = arguments;
    endOfOptions_ = -1;
    // The options go to the parser, each with the next argument when it
    // takes a value; the positionals stay here.
    std::vector<std::string> options{kTool};
    positional_.clear();
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string& argument = arguments[k];
        if (!isOption(argument)) {
            positional_.push_back(argument);
            continue;
        }
        // The first "--" is the one that ends the options. Its place is kept so that commandText
        // can put the defaults before it.
        if (argument == "--" && endOfOptions_ < 0)
            endOfOptions_ = static_cast<std::ptrdiff_t>(k);
        const std::vector<std::string> forms = longForms(argument);
        options.insert(options.end(), forms.begin(), forms.end());
        // Only the last form can still lack its value, since longForms stops at the first letter
        // that takes one.
        const std::string& last = forms.back();
        const std::string name = last.substr(last.compare(0, 2, "--") == 0 ? 2 : 1);
        // The next argument is taken whatever it looks like, so a value such as "-5" or "-" stays
        // with its option. The index moves on with it, or the value would be sorted again as an
        // argument of its own.
        if (name.find('=') == std::string::npos && valueOptions_.count(name)
            && k + 1 < arguments.size())
            options.push_back(arguments[++k]);
    }
    if (!parser_.parse(options)) {
        if (!parser_.unknownOptionNames().empty())
            return usage("unknown option " + LineVerdict::quoted(parser_.unknownOptionNames().front())
                         + "; the parameters are " + ParameterOptions::names());
        return usage(parser_.errorText());
    }
    // The help wins over the version and over a parameter that does not read, but an option the
    // parser refused has already ended the call.
    if (parser_.isSet(help_)) {
        std::string help = parser_.helpText(SurrogateEscape::readableBytes(program));
        if (!command_.empty()) {
            // Puts the command's word into the usage line, so "orbelle-cli [options]" becomes
            // "orbelle-cli sweep [options]". Each search starts after the text just put in.
            const std::string from = std::string(kTool) + " [options]";
            const std::string to = std::string(kTool) + ' ' + command_ + " [options]";
            for (std::size_t at = help.find(from); at != std::string::npos;
                 at = help.find(from, at + to.size()))
                help.replace(at, from.size(), to);
        }
        return LineVerdict::print(help);
    }
    if (hasVersion_ && parser_.isSet(version_))
        return LineVerdict::print(std::string(kTool) + ' ' + version() + '\n');
    // After "--", the parser leaves the rest positional.
    const std::vector<std::string>& rest = parser_.positionalArguments();
    positional_.insert(positional_.end(), rest.begin(), rest.end());
    if (const std::optional<std::string> bad = parameters_.unreadable(parser_))
        return usage(*bad);
    return std::nullopt;
}

std::optional<int> SubcommandLine::wholeNumber(const std::string& text)
{
    return WholeNumber::read(text);
}

std::optional<LineVerdict> SubcommandLine::readNumber(const std::string& text, double& value) const
{
    const std::optional<double> number =
        PlainNumberLocale('.').toNumber(SurrogateEscape::readableBytes(text));
    // Infinities and NaN are refused with the same message as text that is no number, and `value`
    // is left as it was.
    if (!number || !std::isfinite(*number))
        return usage(LineVerdict::quoted(text) + " is not a number");
    value = *number;
    return std::nullopt;
}

std::optional<LineVerdict> SubcommandLine::readJobs(int& value) const
{
    // The option carries idealJobs as its default text, so an absent --jobs passes through the
    // same check as a typed one.
    const std::optional<int> jobs = wholeNumber(parser_.value(jobs_));
    if (!jobs || *jobs < 1 || *jobs > kMaxJobs)
        return usage("--jobs takes a whole number from 1 to " + std::to_string(kMaxJobs));
    value = *jobs;
    return std::nullopt;
}

std::optional<LineVerdict> SubcommandLine::readMeanFrom(int& value) const
{
    const std::optional<int> element = wholeNumber(parser_.value(meanFrom_));
    if (!element || *element < kMinMeanFrom || *element > kMaxElement)
        return usage("--mean-from takes a whole number from " + std::to_string(kMinMeanFrom) + " to "
                     + std::to_string(kMaxElement));
    value = *element;
    return std::nullopt;
}

LineVerdict SubcommandLine::usage(const std::string& message) const
{
    return LineVerdict::usage(message, command_);
}

std::string SubcommandLine::changedText(std::initializer_list<Parameter> varied) const
{
    const PlainNumberLocale locale('.');
    const CommandLineView::Texts texts = parameters_.texts(parser_);
    std::vector<std::string> changed;
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const auto parameter = static_cast<Parameter>(k);
        if (std::find(varied.begin(), varied.end(), parameter) != varied.end())
            continue;
        // By value: "130.0" is the default 130.
        const std::optional<double> value = locale.toNumber(texts[k]);
        // Both sides are read by the same locale, so that the comparison is between numbers and
        // not spellings.
        const std::optional<double> byDefault = locale.toNumber(defaultText(parameter));
        // A negative zero compares equal to zero, so the signs are compared too, and "-0" against
        // a default of 0 is listed as changed. A text that does not read is listed as well.
        if (value && byDefault && *value == *byDefault
            && std::signbit(*value) == std::signbit(*byDefault))
            continue;
        changed.push_back(std::string(parameterName(parameter)) + ' ' + texts[k]);
    }
    return join(changed, ", ");
}

std::string SubcommandLine::commandText(std::initializer_list<Parameter> varied) const
{
    // Name and default for each parameter neither typed nor varied. With them written out, the
    // line no longer depends on what the defaults are when it is run again.
    std::vector<std::string> defaults;
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const auto parameter = static_cast<Parameter>(k);
        if (parser_.isSet(parameters_.option(parameter))
            || std::find(varied.begin(), varied.end(), parameter) != varied.end())
            continue;
        defaults.push_back("--" + std::string(parameterName(parameter)));
        defaults.emplace_back(defaultText(parameter));
    }
    // Options after "--" would be positionals.
    std::vector<std::string> typed = arguments_;
    // With the arguments "-M100", "--" and "x" this is 1, so the defaults go in between "-M100"
    // and "--". Without a "--" they go at the end.
    const auto at = endOfOptions_ >= 0 ? endOfOptions_ : static_cast<std::ptrdiff_t>(typed.size());
    typed.insert(typed.begin() + at, defaults.begin(), defaults.end());

    // The tool and the command's word are added here, so the arguments given to parse must not
    // hold that word themselves.
    std::vector<std::string> words{kTool};
    if (!command_.empty())
        words.push_back(command_);
    for (const std::string& argument : typed)
        words.push_back(shellWord(argument));
    return join(words, " ");
}
