#pragma once
#include <cstdint>

#include "platform/clock.h"

namespace lv {

// A virtual millisecond clock: time moves only when someone sleeps or advances it, so a
// headless run goes as fast as the machine allows and stays deterministic. Underneath it
// counts ticks of 1/48 ms, so that a frame period of 1000/fps ms (fps 24, 25, 30, 50, 60...)
// is a whole number of ticks and a frame-stepped run never drifts from the sound.
class HeadlessClock : public Clock {
public:
    static constexpr uint64_t kTicksPerMs = 48;

    uint32_t nowMs() override { return static_cast<uint32_t>(ticks_ / kTicksPerMs); }
    void sleepMs(uint32_t ms) override {
        ticks_ += ms * kTicksPerMs;
        slept_ += ms;
    }
    void advance(uint32_t ms) { ticks_ += ms * kTicksPerMs; }
    void set(uint32_t ms) { ticks_ = ms * kTicksPerMs; }
    uint64_t totalSlept() const { return slept_; }

    // The fine time: ticks since the clock was made.
    uint64_t nowTicks() const { return ticks_; }
    void advanceTicks(uint64_t ticks) { ticks_ += ticks; }
    // The length of one frame at `fps` frames a second, in ticks.
    static constexpr uint64_t framePeriodTicks(int32_t fps) {
        return 1000 * kTicksPerMs / static_cast<uint64_t>(fps);
    }

private:
    uint64_t ticks_ = 0;
    uint64_t slept_ = 0;
};

}  // namespace lv
