#pragma once
#include "platform/clock.h"

namespace lv {

// A virtual millisecond clock: time moves only when someone sleeps or advances it, so a
// headless run goes as fast as the machine allows and stays deterministic.
class HeadlessClock : public Clock {
public:
    uint32_t nowMs() override { return now_; }
    void sleepMs(uint32_t ms) override {
        now_ += ms;
        slept_ += ms;
    }
    void advance(uint32_t ms) { now_ += ms; }
    void set(uint32_t ms) { now_ = ms; }
    uint64_t totalSlept() const { return slept_; }

private:
    uint32_t now_ = 0;
    uint64_t slept_ = 0;
};

}  // namespace lv
