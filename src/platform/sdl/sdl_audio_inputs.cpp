// The capture devices SDL knows, and a live level of one of them, for the choice of input.
#include <SDL.h>

#include <atomic>
#include <cmath>

#include "platform/audio_inputs.h"
#include "platform/sdl/sdl_toolkit.h"
#include "platform/sdl/sdl_wavein.h"

namespace lv {

namespace {

constexpr int kMeterRate = 44100;
constexpr Uint16 kMeterSamples = 512;  // about 12 ms a block

class SdlAudioInputs : public AudioInputs {
  public:
    ~SdlAudioInputs() override { stopMeter(); }

    bool list(std::vector<std::string>& names, std::string& error) override {
        return listSdlCaptureDevices(names, error);
    }

    bool startMeter(const std::string& name) override {
        stopMeter();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec wanted{};
        wanted.freq = kMeterRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 1;
        wanted.samples = kMeterSamples;
        wanted.callback = &SdlAudioInputs::measure;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // SDL converts whatever the device records into mono floats.
        device_ =
            SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 1, &wanted, &obtained, 0);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        peak_.store(0.0F);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    float meterLevel() override { return peak_.exchange(0.0F); }

    void stopMeter() override {
        if (device_ == 0) return;
        SDL_CloseAudioDevice(device_);  // waits for a callback that runs
        device_ = 0;
        peak_.store(0.0F);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

  private:
    // SDL's audio thread: keeps the highest sample magnitude until the meter is read.
    static void measure(void* self, Uint8* stream, int bytes) {
        auto* inputs = static_cast<SdlAudioInputs*>(self);
        const auto* samples = reinterpret_cast<const float*>(stream);
        const int count = bytes / static_cast<int>(sizeof(float));
        float peak = 0.0F;
        for (int i = 0; i < count; ++i) {
            const float magnitude = std::fabs(samples[i]);
            if (magnitude > peak && std::isfinite(magnitude)) peak = magnitude;
        }
        if (peak > 1.0F) peak = 1.0F;
        float seen = inputs->peak_.load();
        while (peak > seen && !inputs->peak_.compare_exchange_weak(seen, peak)) {
        }
    }

    SDL_AudioDeviceID device_ = 0;   // the device measured; written by startMeter() and stopMeter()
    std::atomic<float> peak_{0.0F};  // written by the audio thread, taken by meterLevel()
};

}  // namespace

std::unique_ptr<AudioInputs> createSdlAudioInputs() {
    return std::make_unique<SdlAudioInputs>();
}

}  // namespace lv
