#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound_source.h"

namespace lv {

// The sound source of a run that visualizes the disc: what the disc player plays, which it
// delivers from its reader thread (silence while nothing plays). Starting needs no hardware;
// it offers no devices and ignores the device asked for.
class DiscCapture : public SoundSource {
  public:
    SoundStartResult start(const SoundFormat& format, const std::string&, SoundSink& sink) override {
        if (format.channels != 2 || format.samplesPerSecond != 44100 || format.bitsPerSample != 8)
            return SoundStartResult::BadFormat;
        std::lock_guard<std::mutex> lock(mutex_);
        if (sink_ != nullptr) return SoundStartResult::AlreadyStarted;
        sink_ = &sink;
        return SoundStartResult::Started;
    }
    // Waits for a delivery in progress.
    void stop() override {
        std::lock_guard<std::mutex> lock(mutex_);
        sink_ = nullptr;
    }
    bool listDevices(std::vector<std::string>& names, std::string&) override {
        names.clear();
        return true;
    }
    std::string lastError() const override { return {}; }

    // The player's reader thread: `count` bytes of what plays, 8-bit stereo. Dropped while
    // the source is stopped.
    void deliver(const uint8_t* bytes, uint32_t count) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (sink_ != nullptr) sink_->onSound(bytes, count);
    }

  private:
    std::mutex mutex_;
    SoundSink* sink_ = nullptr;  // under mutex_: start() and stop()
};

}  // namespace lv
