#pragma once

#include <string>

// What reading a command's arguments decided, before anything runs and
// before any file is opened: go on with the command line as read, or stop
// with a usage error, a text to print (the help, the version) or a fault
// that every run of the command would meet. Reading never prints; tell()
// says it as the tool does. Texts are UTF-8, but for the bytes of
// arguments that are not, which messages show as U+FFFD.
class LineVerdict {
public:
    enum class Kind { proceed, usage, print, fault };

    static LineVerdict proceed() { return LineVerdict(Kind::proceed, {}, {}); }
    // A usage error of `command` (empty for a single run). The message is
    // kept to one line whatever the arguments it quotes hold: a line break
    // or a terminal control in an argument shows as an escape.
    static LineVerdict usage(const std::string& message, const std::string& command = {});
    static LineVerdict print(std::string text)
    {
        return LineVerdict(Kind::print, std::move(text), {});
    }
    static LineVerdict fault(std::string message)
    {
        return LineVerdict(Kind::fault, std::move(message), {});
    }

    Kind kind() const { return kind_; }
    bool proceeds() const { return kind_ == Kind::proceed; }
    // The usage message, the text to print or the fault's message.
    const std::string& text() const { return text_; }
    const std::string& command() const { return command_; }

    // The exit status the verdict stands for: 2 for a usage error, 1 for a
    // fault, 0 otherwise.
    int status() const;
    // Says a verdict that stops: the usage hint or the fault on standard
    // error, the text on standard output. Returns the exit status, 1 when
    // the text could not be written.
    int tell() const;

    // An argument as a message quotes it: in single quotes, whole up to
    // kQuotedLimit characters; a longer one, a pasted file say, keeps its
    // first and last kQuotedEnds around "…" and says how long it is. A byte
    // that is not UTF-8 counts as a character.
    static constexpr int kQuotedLimit = 60;
    static constexpr int kQuotedEnds = 25;
    static std::string quoted(const std::string& text);

    // `text` with every control character (line breaks, tabs, escapes, the
    // Unicode line and paragraph separators) written as a visible escape.
    static std::string oneLine(const std::string& text);

private:
    LineVerdict(Kind kind, std::string text, std::string command)
        : kind_(kind), text_(std::move(text)), command_(std::move(command))
    {
    }

    Kind kind_;
    std::string text_;
    std::string command_;
};
