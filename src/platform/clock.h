#pragma once
// The millisecond clock and sleep.
#include <cstdint>

namespace lv {

// Time as the frame pacing and the status line see it. Called on the engine thread.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed moment; wraps around after 2^32 ms, so callers only ever
    // subtract two readings. Never fails.
    virtual uint32_t nowMs() = 0;
    // Returns once at least `ms` milliseconds have passed (a virtual clock simply moves on by
    // `ms`). Never fails.
    virtual void sleepMs(uint32_t ms) = 0;
};

}  // namespace lv
