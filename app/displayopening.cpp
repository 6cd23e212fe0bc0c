#include "displayopening.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

DisplayOpening* DisplayOpening::current_ = nullptr;

namespace {

// The variable's value, or an empty text when it is unset.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string firstLine(const QString& text)
{
    return text.section('\n', 0, 0).trimmed().toStdString();
}

} // namespace

DisplayOpening::DisplayOpening(int argc, char* argv[])
{
    // Qt reads -platform before QT_QPA_PLATFORM, in both spellings.
    for (int k = 1; k + 1 < argc; ++k)
        if (std::strcmp(argv[k], "-platform") == 0 || std::strcmp(argv[k], "--platform") == 0)
            platformRequested_ = argv[k + 1];
    current_ = this;
    previous_ = qInstallMessageHandler(&DisplayOpening::take);
}

DisplayOpening::~DisplayOpening()
{
    qInstallMessageHandler(previous_);
    current_ = nullptr;
    const std::lock_guard lock(mutex_);
    for (const HeldMessage& message : held_) {
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(), message.category.constData());
        previous_(message.type, context, message.text);
    }
}

void DisplayOpening::take(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    DisplayOpening& opening = *current_;
    if (type == QtFatalMsg)
        opening.fail(text);
    const std::lock_guard lock(opening.mutex_);
    opening.held_.push_back({type, context.file, context.line, context.function, context.category, text});
}

void DisplayOpening::fail(const QString& fatalText)
{
    // What was asked for, as the person set it; then why it failed, in
    // the words of Qt's platform plugin where it said something.
    std::string asked;
    const auto add = [&asked](const std::string& part) {
        asked += (asked.empty() ? "" : ", ") + part;
    };
    if (!platformRequested_.empty())
        add("-platform " + platformRequested_);
    else if (const std::string platform = environment("QT_QPA_PLATFORM"); !platform.empty())
        add("QT_QPA_PLATFORM=" + platform);
    if (const std::string wayland = environment("WAYLAND_DISPLAY"); !wayland.empty())
        add("WAYLAND_DISPLAY=" + wayland);
    if (const std::string x = environment("DISPLAY"); !x.empty())
        add("DISPLAY=" + x);

    std::string reason;
    if (asked.empty()) {
        reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else {
        const std::lock_guard lock(mutex_);
        for (const HeldMessage& message : held_)
            if (message.category.startsWith("qt.qpa") && message.type != QtDebugMsg) {
                reason = firstLine(message.text);
                break;
            }
        if (reason.empty())
            reason = firstLine(fatalText);
    }
    const std::string line = "orbelle: cannot open a display" + (asked.empty() ? "" : " (" + asked + ")")
                             + ": " + reason + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    // Inside QApplication's constructor: nothing is left to tidy that the
    // system does not take back.
    std::_Exit(1);
}
