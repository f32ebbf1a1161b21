#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound_source.h"

namespace lv {

// What the page chose to listen to: the microphone, the sound a tab shares, or a song the
// browser decoded and plays. The page's side converts it to the started format as it comes
// and queues the bytes; each poll hands what is queued to the sink on the engine's run. The
// choice is the page's: start() takes the one it has ready and fails with NoDevice when it has
// none (nothing chosen, or the sound stopped: a refused permission, a tab that stopped sharing).
class WebSoundSource : public SoundSource {
public:
    SoundStartResult start(const SoundFormat& format, const std::string& device, SoundSink& sink) override;
    void stop() override;
    bool listDevices(std::vector<std::string>& names, std::string& error) override;
    std::string lastError() const override { return lastError_; }
    void poll() override;

    // The most bytes one poll takes; what stays queued is taken by the next.
    static constexpr uint32_t kPollBytes = 16384;

private:
    SoundSink* sink_ = nullptr;
    std::string lastError_;
    std::vector<uint8_t> bytes_ = std::vector<uint8_t>(kPollBytes);
};

}  // namespace lv
