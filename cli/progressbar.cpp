#include "progressbar.h"

#include <unistd.h>

namespace {

constexpr auto kDelay = std::chrono::milliseconds(500);
constexpr auto kInterval = std::chrono::milliseconds(100);
constexpr int kWidth = 40;

} // namespace

ProgressBar::ProgressBar(const char* label, long total)
    : label_(label), total_(total > 0 ? total : 1), enabled_(isatty(STDERR_FILENO) == 1),
      start_(Clock::now()), lastDraw_(start_)
{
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
    const long clamped = done < 0 ? 0 : (done > total_ ? total_ : done);
    const int filled = static_cast<int>(clamped * kWidth / total_);
    char bar[kWidth + 1];
    for (int k = 0; k < kWidth; ++k)
        bar[k] = k < filled ? '#' : '.';
    bar[kWidth] = '\0';
    std::fprintf(stderr, "\r%s [%s] %ld/%ld", label_, bar, clamped, total_);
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
