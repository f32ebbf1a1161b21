// The SDL sound source's watcher: notices a device that went away while it records and opens
// it again once it is back, restarting SDL's audio driver when the sound server itself went.
#include <chrono>

#include "platform/sdl/sdl_sound_source_impl.h"

namespace lv::sdlsound {

void SdlSoundSource::startWatching() {
    stopWatching();
    stopRequested_ = false;
    watcher_ = std::thread([this] { watch(); });
}

void SdlSoundSource::stopWatching() {
    if (!watcher_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(watchMutex_);
        stopRequested_ = true;
    }
    watchWake_.notify_all();
    watcher_.join();
}

bool SdlSoundSource::deviceStopped() {
    if (options_.faults != nullptr && options_.faults->loseDevice.exchange(false)) return true;
    return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

// Stops and starts SDL's audio, for a sound server that went away and came back. The driver
// that was in use is asked for again.
bool SdlSoundSource::restartAudio() {
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (!driverName_.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driverName_.c_str());
    audioStarted_ = startSdlAudio();
    if (options_.faults != nullptr) options_.faults->driverRestarts.fetch_add(1);
    if (!audioStarted_) setLastError(SDL_GetError());
    return audioStarted_;
}

// Runs while recording: a stopped device is closed and marked lost; every reopen period it is
// opened again, after a driver restart once opens kept failing.
void SdlSoundSource::watch() {
    uint32_t lastAttempt = 0;
    int failures = 0;
    std::unique_lock<std::mutex> lock(watchMutex_);
    const auto period = std::chrono::milliseconds(options_.watchPeriodMs);
    while (!watchWake_.wait_for(lock, period, [this] { return stopRequested_; })) {
        if (device_ != 0 && deviceStopped()) {
            closeStream();
            lost_.store(true, std::memory_order_release);
            failures = 0;
            lastAttempt = SDL_GetTicks();
        }
        if (device_ != 0 || SDL_GetTicks() - lastAttempt < options_.reopenPeriodMs) continue;
        lastAttempt = SDL_GetTicks();
        if (failures >= kFailuresBeforeRestart || SDL_GetCurrentAudioDriver() == nullptr) {
            if (!restartAudio()) {
                ++failures;
                continue;
            }
        }
        if (openStream()) {
            failures = 0;
            lost_.store(false, std::memory_order_release);
            if (options_.faults != nullptr) options_.faults->reopens.fetch_add(1);
            SDL_PauseAudioDevice(device_, 0);
        } else {
            ++failures;
        }
    }
}

}  // namespace lv::sdlsound
