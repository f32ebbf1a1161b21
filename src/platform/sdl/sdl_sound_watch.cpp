// The SDL sound source's watcher: notices a device that went away while it records and opens
// the device again once it is back. SDL's audio itself is never restarted from here: the CD's
// sound output may hold it too, and its device would go with it.
#include <chrono>

#include "platform/sdl/sdl_sound_source_impl.h"
#include "platform/thread_guard.h"

namespace lv::sdlsound {

void SdlSoundSource::startWatching() {
    stopWatching();
    stopRequested_ = false;
    watcher_ = std::thread([this] { runGuarded("sound device watcher", [this] { watch(); }); });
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

// Runs while recording: a stopped device is closed and marked lost; every reopen period it is
// opened again, until it opens.
void SdlSoundSource::watch() {
    uint32_t lastAttempt = 0;
    std::unique_lock<std::mutex> lock(watchMutex_);
    const auto period = std::chrono::milliseconds(options_.watchPeriodMs);
    while (!watchWake_.wait_for(lock, period, [this] { return stopRequested_; })) {
        if (device_ != 0 && deviceStopped()) {
            closeStream();
            lost_.store(true, std::memory_order_release);
            lastAttempt = SDL_GetTicks();
        }
        if (device_ != 0 || SDL_GetTicks() - lastAttempt < options_.reopenPeriodMs) continue;
        lastAttempt = SDL_GetTicks();
        if (openStream()) {
            lost_.store(false, std::memory_order_release);
            if (options_.faults != nullptr) options_.faults->reopens.fetch_add(1);
            SDL_PauseAudioDevice(device_, 0);
        }
    }
}

}  // namespace lv::sdlsound
