#include "platform/sdl/sdl_wavein.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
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

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool nameHolds(const std::string& name, const std::string& part) {
    return lowered(name).find(lowered(part)) != std::string::npos;
}

// The full name of the first capture device whose name holds `part` in any case.
bool findCaptureDevice(const std::string& part, std::string& name) {
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
        const char* candidate = SDL_GetAudioDeviceName(i, 1);
        if (candidate != nullptr && nameHolds(candidate, part)) {
            name = candidate;
            return true;
        }
    }
    return false;
}

class SdlWaveIn : public QueuedWaveInDevice {
public:
    explicit SdlWaveIn(const SdlWaveInOptions& options) : options_(options) {
        audioStarted_ = startSdlAudio();
        const char* driver = audioStarted_ ? SDL_GetCurrentAudioDriver() : nullptr;
        if (driver != nullptr) driverName_ = driver;
        if (!audioStarted_) setLastError(SDL_GetError());
    }

    // SDL's audio is started once here and stopped once in the destructor; a restart by the
    // watcher stops and starts it in between with the same pair of calls.
    ~SdlWaveIn() override {
        close();
        stopWatching();
        closeStream();
        if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool openFile(std::string& error) { return file_.open(options_.audioFile, error); }

    bool lost() const override { return lost_.load(std::memory_order_acquire); }

    std::string errorText(int32_t result) const override {
        std::string text = QueuedWaveInDevice::errorText(result);
        const std::string last = lastError();
        if (result == kWaveInNoDevice && !last.empty()) text += " (" + last + ")";
        return text;
    }

protected:
    int32_t openDevice(const WaveFormat&) override {
        if (audioStarted_ && openStream()) return kWaveInOk;
        return playsFile() ? openSilentFile() : kWaveInNoDevice;
    }

    int32_t startDevice() override {
        if (silent_) {
            startSilentFile();
            return kWaveInOk;
        }
        SDL_PauseAudioDevice(device_, 0);
        startWatching();
        return kWaveInOk;
    }

    void closeDevice() override {
        stopWatching();
        closeStream();
        lost_.store(false, std::memory_order_release);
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
            want.callback = &SdlWaveIn::playbackCallback;
            device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        } else {
            std::string name;
            if (!options_.deviceName.empty() && !findCaptureDevice(options_.deviceName, name)) {
                setLastError("no capture device matches '" + options_.deviceName + "'");
                return false;
            }
            want.format = AUDIO_U8;
            want.callback = &SdlWaveIn::captureCallback;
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

    static void SDLCALL captureCallback(void* self, Uint8* stream, int length) {
        static_cast<SdlWaveIn*>(self)->deliver(stream, static_cast<uint32_t>(length));
    }

    // Plays the next piece of the file and records the same piece, so what is seen and what
    // is heard stay together.
    static void SDLCALL playbackCallback(void* self, Uint8* stream, int length) {
        auto* wave = static_cast<SdlWaveIn*>(self);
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

    // Without a sound output the file is recorded at its own pace and not played. Said once.
    int32_t openSilentFile() {
        if (options_.warn != nullptr) options_.warn("no sound output device: the audio file is shown without sound");
        silent_ = true;
        return kWaveInOk;
    }

    void startSilentFile() {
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

    // The error text is written by the watcher and read by the engine thread.
    void setLastError(const std::string& text) {
        std::lock_guard<std::mutex> lock(errorMutex_);
        lastError_ = text;
    }
    std::string lastError() const {
        std::lock_guard<std::mutex> lock(errorMutex_);
        return lastError_;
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

    SdlWaveInOptions options_;
    std::atomic<bool> audioStarted_{false};  // constructor; the watcher while it restarts audio
    std::string driverName_;
    mutable std::mutex errorMutex_;
    std::string lastError_;  // under errorMutex_
    SDL_AudioDeviceID device_ = 0;
    std::atomic<bool> lost_{false};  // the watcher: the device went away and is not back yet
    bool silent_ = false;            // openDevice: the file is recorded without being played
    AudioFileSource file_;
    uint8_t recorded_[4096]{};

    std::thread watcher_;
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool stopRequested_ = false;
};

}  // namespace

std::unique_ptr<WaveInDevice> createSdlWaveIn(const SdlWaveInOptions& options, std::string& error) {
    auto wave = std::make_unique<SdlWaveIn>(options);
    if (!options.audioFile.empty() && !wave->openFile(error)) return nullptr;
    return wave;
}

bool listSdlCaptureDevices(std::vector<std::string>& names, std::string& error) {
    names.clear();
    if (!startSdlAudio()) {
        error = SDL_GetError();
        return false;
    }
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 1);
        if (name != nullptr) names.emplace_back(name);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

bool sdlCaptureDeviceMatches(const std::vector<std::string>& names, const std::string& part) {
    for (const std::string& name : names) {
        if (nameHolds(name, part)) return true;
    }
    return false;
}

}  // namespace lv
