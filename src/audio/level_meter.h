#pragma once
// The level of a sound source as a run would hear it: the source is started on a device in
// the capture format, and the meter keeps the loudest sample since it was last read. The
// audio input choice shows it for the device highlighted.
#include <atomic>
#include <string>

#include "platform/sound_source.h"

namespace lv {

class SoundLevelMeter : public SoundSink {
public:
    SoundLevelMeter() = default;
    ~SoundLevelMeter() override { stop(); }
    SoundLevelMeter(const SoundLevelMeter&) = delete;
    SoundLevelMeter& operator=(const SoundLevelMeter&) = delete;

    // Stops any earlier measuring and starts `source` on `device` (as capture would name it).
    // False when the source does not start; the level then stays 0. `source` must outlive
    // the measuring.
    bool start(SoundSource& source, const std::string& device);
    // The peak since the last call, 0 (silence) to 1 (a sample at 0 or 255). Polls a source
    // without a thread of its own first. 0 when nothing is measured.
    float level();
    // Stops the source; harmless when nothing is measured.
    void stop();
    bool measuring() const { return source_ != nullptr; }

    // The source's thread: keeps the largest distance of a sample from the centre line.
    void onSound(const uint8_t* bytes, uint32_t count) override;

private:
    SoundSource* source_ = nullptr;  // the caller's thread: start() and stop()
    std::atomic<int32_t> peak_{0};   // the source's thread raises it, level() takes it: 0 to 128
};

}  // namespace lv
