#pragma once
// The millisecond clock and sleep.
#include <cstdint>

namespace lv {

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t nowMs() = 0;
    virtual void sleepMs(uint32_t ms) = 0;
};

}  // namespace lv
