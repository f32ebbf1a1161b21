#pragma once
// The SDL sound source's insides, shared by its three files: sdl_sound_source.cpp (starting,
// stopping and capture), sdl_sound_file.cpp (the audio file played aloud, or recorded at its
// own pace without an output) and sdl_sound_watch.cpp (a lost device opened again).
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/audio_file.h"
#include "platform/sdl/sdl_sound_source.h"

namespace lv::sdlsound {

constexpr int kDeviceBufferFrames = 512;  // small, so blocks complete at an even pace

// Starts SDL's audio with the monitors of the outputs listed among the capture devices.
bool startSdlAudio();
// The capture devices' names, monitors included, while SDL's audio runs.
std::vector<std::string> captureDeviceNames();

class SdlSoundSource : public SoundSource {
public:
    explicit SdlSoundSource(const SdlSoundOptions& options);
    // SDL's audio is started once by the constructor and stopped once here.
    ~SdlSoundSource() override;

    bool openFile(std::string& error) { return file_.open(options_.audioFile, error); }

    SoundStartResult start(const SoundFormat& format, const std::string& device, SoundSink& sink) override;
    void stop() override;
    bool listDevices(std::vector<std::string>& names, std::string& error) override;
    bool lost() const override { return lost_.load(std::memory_order_acquire); }
    // The error text is written by the watcher and read by the engine thread.
    std::string lastError() const override;

private:
    bool playsFile() const { return !options_.audioFile.empty(); }
    // Opens the capture device asked for, or the output the file plays on. False with the
    // last error set.
    bool openStream();
    void closeStream();
    void deliver(const uint8_t* bytes, uint32_t count);
    void setLastError(const std::string& text);
    static void SDLCALL captureCallback(void* self, Uint8* stream, int length);

    // sdl_sound_file.cpp
    static void SDLCALL playbackCallback(void* self, Uint8* stream, int length);
    void startSilentFile();
    void recordSilently();

    // sdl_sound_watch.cpp
    void startWatching();
    void stopWatching();
    bool deviceStopped();
    void watch();

    SdlSoundOptions options_;
    bool audioStarted_ = false;  // constructor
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

}  // namespace lv::sdlsound
