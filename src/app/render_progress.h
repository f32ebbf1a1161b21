#pragma once
// The render's progress bar on standard error: percent, frames per second and time left,
// redrawn in place a few times a second. Silent when standard error is not a terminal.
#include <chrono>
#include <cstdint>

namespace lv {

class RenderProgress {
public:
    // `total` frames are expected; `enabled` false keeps it silent.
    void start(int64_t total, bool enabled);
    // Called after every frame with the number done.
    void update(int64_t done);
    // Draws the last state and ends the line.
    void end(int64_t done);

private:
    void draw(int64_t done, std::chrono::steady_clock::time_point now);

    bool enabled_ = false;
    int64_t total_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace lv
