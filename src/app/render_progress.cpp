/*
 * Draws a one-line render progress meter on standard error. start() fixes the total and the clock,
 * update() redraws at most every 100 ms, and end() draws the final state and ends the line. draw()
 * derives speed, time left, percent and a 30-cell bar from frames done.
 */
#include "app/render_progress.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>

namespace lv {

namespace {

constexpr auto kRedrawPeriod = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

}  // namespace

void RenderProgress::start(int64_t total, bool enabled) {
    enabled_ = enabled && isatty(STDERR_FILENO) != 0;
    // A total of 1 at least keeps draw()'s divisions from dividing by zero.
    total_ = total > 0 ? total : 1;
    started_ = lastDrawn_ = std::chrono::steady_clock::now();
}

void RenderProgress::update(int64_t done) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDrawn_ < kRedrawPeriod) return;
    lastDrawn_ = now;
    draw(done, now);
}

void RenderProgress::end(int64_t done) {
    if (!enabled_) return;
    draw(done, std::chrono::steady_clock::now());
    std::fputc('\n', stderr);
}

void RenderProgress::draw(int64_t done, std::chrono::steady_clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - started_).count();
    const double fps = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    const int64_t left =
        fps > 0 ? static_cast<int64_t>(static_cast<double>(total_ - done) / fps) : 0;
    // With 150 of 600 frames done, percent is 25 and filled is 4500 / 600 = 7 cells; at 50 fps,
    // left is 450 / 50 = 9 s, shown as 0:09.
    const int64_t percent = done * 100 / total_;
    char bar[kBarWidth + 1];
    const int64_t filled = done * kBarWidth / total_;
    for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = '\0';
    // The leading carriage return redraws the same terminal line in place.
    std::fprintf(stderr, "\r%3" PRId64 "%% [%s] %6.0f fps  %" PRId64 ":%02" PRId64 " left ",
                 percent, bar, fps, left / 60, left % 60);
    std::fflush(stderr);
}

}  // namespace lv
