#include "progressbar.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr auto kDelay = std::chrono::milliseconds(500);
constexpr auto kInterval = std::chrono::milliseconds(100);
// Before this much time, or a step, the rate says little of the rest.
constexpr auto kSettling = std::chrono::seconds(1);
constexpr int kBarWidth = 40;
constexpr int kNarrowestBar = 10;
constexpr int kDefaultColumns = 80;

int terminalColumns()
{
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return kDefaultColumns;
    return size.ws_col;
}

} // namespace

ProgressBar::ProgressBar(const char* label, long total)
    : label_(label), total_(total > 0 ? total : 1), enabled_(isatty(STDERR_FILENO) == 1),
      start_(Clock::now()), lastDraw_(start_)
{
}

std::optional<long> ProgressBar::secondsLeft(Clock::duration elapsed, long done, long total)
{
    if (done <= 0 || done >= total || elapsed < kSettling)
        return std::nullopt;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const double left = seconds * static_cast<double>(total - done) / static_cast<double>(done);
    // Rounded up: a run does not end before the bar said it would.
    constexpr double kLongest = 1e9;
    return static_cast<long>(std::min(left, kLongest) + 0.999);
}

std::string ProgressBar::durationText(long seconds)
{
    const long hours = seconds / 3600;
    const long minutes = seconds / 60 % 60;
    char text[32];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", hours, minutes, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", minutes, seconds % 60);
    return text;
}

std::string ProgressBar::line(const std::string& label, long done, long total,
                              std::optional<long> secondsLeft, int width)
{
    const long clamped = std::clamp(done, 0L, total);
    const std::string count = std::to_string(clamped) + '/' + std::to_string(total);
    const std::string left = secondsLeft ? ' ' + durationText(*secondsLeft) + " left" : "";
    // "label [bar] count left": the bar takes what the rest leaves, up to
    // its full width, and goes when it would be too narrow to read.
    const int rest = static_cast<int>(label.size() + count.size() + left.size()) + 4;
    const int barWidth = std::min(kBarWidth, width - rest);
    std::string text = label;
    if (barWidth >= kNarrowestBar) {
        const int filled = static_cast<int>(clamped * barWidth / total);
        text += " [" + std::string(filled, '#') + std::string(barWidth - filled, '.') + ']';
    }
    text += ' ' + count;
    if (static_cast<int>(text.size() + left.size()) <= width)
        text += left;
    if (static_cast<int>(text.size()) > width)
        text.resize(static_cast<std::size_t>(std::max(width, 0)));
    return text;
}

void ProgressBar::update(long done)
{
    if (!enabled_)
        return;
    const Clock::time_point now = Clock::now();
    if (now - start_ < kDelay || (shown_ && now - lastDraw_ < kInterval))
        return;
    lastDraw_ = now;
    shown_ = true;
    // The last column left free: a terminal that wraps there would start a
    // second line.
    const std::string text =
        line(label_, done, total_, secondsLeft(now - start_, done, total_), terminalColumns() - 1);
    // Carriage return, the line, erase what a longer line left behind.
    std::fprintf(stderr, "\r%s\033[K", text.c_str());
    std::fflush(stderr);
}

void ProgressBar::finish()
{
    if (!shown_)
        return;
    shown_ = false;
    // Carriage return, erase to the end of the line.
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}
