/*
 * Plays interleaved 16-bit stereo at 44100 Hz on SDL's default device by queueing samples instead
 * of using a callback. open starts SDL audio once per object, then opens and unpauses the device;
 * write waits until little is queued, then appends; flush drops the queue; close shuts the device,
 * and the destructor also quits the subsystem. The mutex guards the device id across these calls.
 */
#include "platform/sdl/sdl_audio_output.h"

#include <SDL.h>

#include <mutex>

namespace lv {

namespace {

constexpr int kRate = 44100;
constexpr Uint32 kFrameBytes = 4;
// 44100 / 10 * 4 = 17640 bytes, i.e. 4410 stereo frames.
constexpr Uint32 kLatencyBytes = kRate / 10 * kFrameBytes;  // 100 ms queued at most
constexpr Uint32 kWaitMs = 5;

class SdlAudioOutput : public AudioOutput {
  public:
    ~SdlAudioOutput() override {
        close();
        if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(std::string& error) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // A second open while the device is open succeeds without reopening it.
        if (device_ != 0) return true;
        if (!audioStarted_) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                error = SDL_GetError();
                return false;
            }
            audioStarted_ = true;
        }
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device_ == 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void write(const int16_t* samples, uint32_t frames) override {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (device_ == 0) return;
                // The limit is checked before queueing, so one write can push the queue past it by
                // its own size.
                if (SDL_GetQueuedAudioSize(device_) <= kLatencyBytes) {
                    SDL_QueueAudio(device_, samples, frames * kFrameBytes);
                    return;
                }
            }
            // Sleeping outside the lock lets flush or close run meanwhile; after close the loop
            // returns at the device check.
            SDL_Delay(kWaitMs);
        }
    }

    void flush() override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (device_ != 0) SDL_ClearQueuedAudio(device_);
    }

    void close() override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        device_ = 0;
    }

  private:
    std::mutex mutex_;
    SDL_AudioDeviceID device_ = 0;  // guarded by mutex_
    bool audioStarted_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> createSdlAudioOutput() {
    return std::make_unique<SdlAudioOutput>();
}

}  // namespace lv
