/*
 * Meters a sound source: the source calls onSound with each block, each block's largest distance
 * from 128 is folded into the atomic peak_, and level() reads and clears that peak as a fraction
 * of 128. The source_ pointer is set only once a start succeeds.
 */
#include "audio/level_meter.h"

namespace lv {

bool SoundLevelMeter::start(SoundSource& source, const std::string& device) {
    stop();
    peak_.store(0, std::memory_order_relaxed);
    if (source.start(SoundFormat{}, device, *this) != SoundStartResult::Started) return false;
    source_ = &source;
    return true;
}

float SoundLevelMeter::level() {
    if (source_ == nullptr) return 0.0F;
    source_->poll();
    // Exchange rather than load, so each peak is reported once: a peak of 64 gives 0.5, and the
    // next call gives 0 unless louder sound arrived in between.
    return static_cast<float>(peak_.exchange(0, std::memory_order_relaxed)) / 128.0F;
}

void SoundLevelMeter::stop() {
    if (source_ == nullptr) return;
    source_->stop();
    source_ = nullptr;
    peak_.store(0, std::memory_order_relaxed);
}

void SoundLevelMeter::onSound(const uint8_t* bytes, uint32_t count) {
    int32_t peak = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Byte 0 gives 128 and byte 255 gives 127, so only a sample at 0 reaches a level of
        // exactly 1.
        const int32_t distance = bytes[i] < 128 ? 128 - bytes[i] : bytes[i] - 128;
        if (distance > peak) peak = distance;
    }
    int32_t seen = peak_.load(std::memory_order_relaxed);
    // The loop only ever raises peak_: a failed exchange reloads seen, and the loop ends once the
    // stored peak is at least this block's.
    while (peak > seen && !peak_.compare_exchange_weak(seen, peak, std::memory_order_relaxed)) {
    }
}

}  // namespace lv
