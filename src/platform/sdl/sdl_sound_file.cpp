// The SDL sound source's audio file: played aloud while the same samples are recorded, or,
// without a sound output, recorded at its own pace.
#include <algorithm>
#include <chrono>

#include "platform/sdl/sdl_sound_source_impl.h"
#include "platform/thread_guard.h"

namespace lv::sdlsound {

// Plays the next piece of the file and records the same piece, so what is seen and what is
// heard stay together.
void SDLCALL SdlSoundSource::playbackCallback(void* self, Uint8* stream, int length) {
    auto* source = static_cast<SdlSoundSource*>(self);
    auto* samples = reinterpret_cast<int16_t*>(stream);
    uint32_t frames = static_cast<uint32_t>(length) / 4;
    source->file_.readS16(samples, frames);
    constexpr uint32_t kPieceFrames = sizeof(recorded_) / 2;
    while (frames > 0) {
        const uint32_t n = std::min(frames, kPieceFrames);
        for (uint32_t i = 0; i < 2 * n; ++i) source->recorded_[i] = AudioFileSource::toU8(samples[i]);
        source->deliver(source->recorded_, 2 * n);
        samples += 2 * n;
        frames -= n;
    }
}

// Without a sound output the file is recorded at its own pace and not played. Said once a
// start.
void SdlSoundSource::startSilentFile() {
    if (options_.warn != nullptr) options_.warn("no sound output device: the audio file is shown without sound");
    silent_ = true;
    stopWatching();
    stopRequested_ = false;
    watcher_ = std::thread([this] { runGuarded("audio file", [this] { recordSilently(); }); });
}

// Delivers the file in pieces of one device buffer, each when its time has come.
void SdlSoundSource::recordSilently() {
    std::unique_lock<std::mutex> lock(watchMutex_);
    const auto start = std::chrono::steady_clock::now();
    uint64_t framesDone = 0;
    int16_t samples[2 * kDeviceBufferFrames];
    while (!stopRequested_) {
        const auto due = start + std::chrono::microseconds(framesDone * 1000000 / AudioFileSource::kRate);
        if (watchWake_.wait_until(lock, due, [this] { return stopRequested_; })) break;
        file_.readS16(samples, kDeviceBufferFrames);
        for (int i = 0; i < 2 * kDeviceBufferFrames; ++i) recorded_[i] = AudioFileSource::toU8(samples[i]);
        deliver(recorded_, 2 * kDeviceBufferFrames);
        framesDone += kDeviceBufferFrames;
    }
}

}  // namespace lv::sdlsound
