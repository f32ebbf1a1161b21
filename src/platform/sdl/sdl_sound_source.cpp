#include "platform/sdl/sdl_sound_source.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/common/audio_file.h"

namespace lv {

namespace {

constexpr int kDeviceBufferFrames = 512;  // small, so blocks complete at an even pace
constexpr int kFailuresBeforeRestart = 2;  // failed opens before the audio driver is restarted

bool startSdlAudio() {
    SDL_SetHint(SDL_HINT_AUDIO_INCLUDE_MONITORS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

std::vector<std::string> captureDeviceNames() {
    std::vector<std::string> names;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 1);
        if (name != nullptr) names.emplace_back(name);
    }
    return names;
}

bool supported(const SoundFormat& format) {
    return format.channels == 2 && format.samplesPerSecond == 44100 && format.bitsPerSample == 8;
}

class SdlSoundSource : public SoundSource {
public:
    explicit SdlSoundSource(const SdlSoundOptions& options) : options_(options) {
        audioStarted_ = startSdlAudio();
        const char* driver = audioStarted_ ? SDL_GetCurrentAudioDriver() : nullptr;
        if (driver != nullptr) driverName_ = driver;
        if (!audioStarted_) setLastError(SDL_GetError());
    }

    // SDL's audio is started once here and stopped once in the destructor; a restart by the
    // watcher stops and starts it in between with the same pair of calls.
    ~SdlSoundSource() override {
        stop();
        if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool openFile(std::string& error) { return file_.open(options_.audioFile, error); }

    SoundStartResult start(const SoundFormat& format, const std::string& device, SoundSink& sink) override {
        if (sink_.load() != nullptr) return SoundStartResult::AlreadyStarted;
        if (!supported(format)) return SoundStartResult::BadFormat;
        std::string error;
        if (playsFile() && !openFile(error)) {  // from the start again
            setLastError(error);
            return SoundStartResult::NoDevice;
        }
        deviceName_ = device;
        silent_ = false;
        sink_.store(&sink);
        if (audioStarted_ && openStream()) {
            SDL_PauseAudioDevice(device_, 0);
            startWatching();
            return SoundStartResult::Started;
        }
        if (playsFile()) {
            startSilentFile();
            return SoundStartResult::Started;
        }
        sink_.store(nullptr);
        return SoundStartResult::NoDevice;
    }

    void stop() override {
        stopWatching();
        closeStream();
        lost_.store(false, std::memory_order_release);
        sink_.store(nullptr);
    }

    bool listDevices(std::vector<std::string>& names, std::string& error) override {
        return listSdlCaptureDevices(names, error);
    }

    bool lost() const override { return lost_.load(std::memory_order_acquire); }

    // The error text is written by the watcher and read by the engine thread.
    std::string lastError() const override {
        std::lock_guard<std::mutex> lock(errorMutex_);
        return lastError_;
    }

private:
    bool playsFile() const { return !options_.audioFile.empty(); }

    bool openStream() {
        if (options_.faults != nullptr && options_.faults->failingOpens.load() > 0) {
            options_.faults->failingOpens.fetch_sub(1);
            setLastError("the sound server is not running");
            return false;
        }
        SDL_AudioSpec want{};
        SDL_AudioSpec have{};
        want.freq = AudioFileSource::kRate;
        want.channels = 2;
        want.samples = kDeviceBufferFrames;
        want.userdata = this;
        if (playsFile()) {
            want.format = AUDIO_S16SYS;
            want.callback = &SdlSoundSource::playbackCallback;
            device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        } else {
            std::string name;
            if (!deviceName_.empty()) {
                const std::vector<std::string> names = captureDeviceNames();
                const int32_t index = chooseSoundDevice(names, deviceName_);
                if (index < 0) {
                    setLastError("no capture device matches '" + deviceName_ + "'");
                    return false;
                }
                name = names[static_cast<size_t>(index)];
            }
            want.format = AUDIO_U8;
            want.callback = &SdlSoundSource::captureCallback;
            device_ = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 1, &want, &have, 0);
        }
        if (device_ == 0) {
            setLastError(SDL_GetError());
            return false;
        }
        return true;
    }

    void closeStream() {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        device_ = 0;
    }

    void deliver(const uint8_t* bytes, uint32_t count) {
        SoundSink* sink = sink_.load();
        if (sink != nullptr) sink->onSound(bytes, count);
    }

    static void SDLCALL captureCallback(void* self, Uint8* stream, int length) {
        static_cast<SdlSoundSource*>(self)->deliver(stream, static_cast<uint32_t>(length));
    }

    // Plays the next piece of the file and records the same piece, so what is seen and what
    // is heard stay together.
    static void SDLCALL playbackCallback(void* self, Uint8* stream, int length) {
        auto* wave = static_cast<SdlSoundSource*>(self);
        auto* samples = reinterpret_cast<int16_t*>(stream);
        uint32_t frames = static_cast<uint32_t>(length) / 4;
        wave->file_.readS16(samples, frames);
        constexpr uint32_t kPieceFrames = sizeof(recorded_) / 2;
        while (frames > 0) {
            const uint32_t n = std::min(frames, kPieceFrames);
            for (uint32_t i = 0; i < 2 * n; ++i) wave->recorded_[i] = AudioFileSource::toU8(samples[i]);
            wave->deliver(wave->recorded_, 2 * n);
            samples += 2 * n;
            frames -= n;
        }
    }

    // Without a sound output the file is recorded at its own pace and not played. Said once a
    // start.
    void startSilentFile() {
        if (options_.warn != nullptr) options_.warn("no sound output device: the audio file is shown without sound");
        silent_ = true;
        stopWatching();
        stopRequested_ = false;
        watcher_ = std::thread([this] { recordSilently(); });
    }

    // Delivers the file in pieces of one device buffer, each when its time has come.
    void recordSilently() {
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

    void startWatching() {
        stopWatching();
        stopRequested_ = false;
        watcher_ = std::thread([this] { watch(); });
    }

    void stopWatching() {
        if (!watcher_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(watchMutex_);
            stopRequested_ = true;
        }
        watchWake_.notify_all();
        watcher_.join();
    }

    void setLastError(const std::string& text) {
        std::lock_guard<std::mutex> lock(errorMutex_);
        lastError_ = text;
    }

    bool deviceStopped() {
        if (options_.faults != nullptr && options_.faults->loseDevice.exchange(false)) return true;
        return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
    }

    // Stops and starts SDL's audio, for a sound server that went away and came back. The
    // driver that was in use is asked for again.
    bool restartAudio() {
        if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (!driverName_.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driverName_.c_str());
        audioStarted_ = startSdlAudio();
        if (options_.faults != nullptr) options_.faults->driverRestarts.fetch_add(1);
        if (!audioStarted_) setLastError(SDL_GetError());
        return audioStarted_;
    }

    // Runs while recording: notices a device that was lost and opens it again once it is
    // back, restarting the audio driver when the sound server itself went away.
    void watch() {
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

    SdlSoundOptions options_;
    std::atomic<bool> audioStarted_{false};  // constructor; the watcher while it restarts audio
    std::string driverName_;
    mutable std::mutex errorMutex_;
    std::string lastError_;  // under errorMutex_
    SDL_AudioDeviceID device_ = 0;
    std::atomic<bool> lost_{false};  // the watcher: the device went away and is not back yet
    bool silent_ = false;            // start: the file is recorded without being played
    std::string deviceName_;         // start: the device asked for; the watcher reopens it
    std::atomic<SoundSink*> sink_{nullptr};  // start and stop; read by the recording threads
    AudioFileSource file_;
    uint8_t recorded_[4096]{};

    std::thread watcher_;
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool stopRequested_ = false;
};

}  // namespace

std::unique_ptr<SoundSource> createSdlSoundSource(const SdlSoundOptions& options, std::string& error) {
    auto source = std::make_unique<SdlSoundSource>(options);
    if (!options.audioFile.empty() && !source->openFile(error)) return nullptr;
    return source;
}

bool listSdlCaptureDevices(std::vector<std::string>& names, std::string& error) {
    names.clear();
    if (!startSdlAudio()) {
        error = SDL_GetError();
        return false;
    }
    names = captureDeviceNames();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

bool sdlCaptureDeviceMatches(const std::vector<std::string>& names, const std::string& part) {
    return chooseSoundDevice(names, part) >= 0;
}

}  // namespace lv
