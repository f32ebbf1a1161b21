/*
 * Records sound through SDL's audio for the sound source. start() refuses a second start and any
 * format but 8-bit stereo at 44100 Hz, rewinds the audio file when one is set, then opens a stream
 * and starts the watcher; when no output opens for the file, it records the file silently instead.
 * openStream() opens either the default output, fed by the file's playback callback, or a capture
 * device chosen by name. Every played or captured piece reaches the sink through deliver(), and
 * only while sink_ is set. The last error text is kept under a mutex because the watcher writes it
 * and the engine thread reads it.
 */
#include "platform/sdl/sdl_sound_source.h"

#include "platform/sdl/sdl_sound_source_impl.h"
#include "platform/thread_guard.h"

namespace lv {

namespace sdlsound {

namespace {

bool supported(const SoundFormat& format) {
    return format.channels == 2 && format.samplesPerSecond == 44100 && format.bitsPerSample == 8;
}

}  // namespace

bool startSdlAudio() {
    // The hint is set before the subsystem starts, so that the monitors of outputs are listed
    // among the capture devices.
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

SdlSoundSource::SdlSoundSource(const SdlSoundOptions& options) : options_(options) {
    audioStarted_ = startSdlAudio();
    if (!audioStarted_) setLastError(SDL_GetError());
}

SdlSoundSource::~SdlSoundSource() {
    stop();
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundStartResult SdlSoundSource::start(const SoundFormat& format, const std::string& device, SoundSink& sink) {
    // A sink that is already set means a start is in effect; stop() is what clears it.
    if (sink_.load() != nullptr) return SoundStartResult::AlreadyStarted;
    if (!supported(format)) return SoundStartResult::BadFormat;
    std::string error;
    if (playsFile() && !openFile(error)) {  // from the start again
        setLastError(error);
        return SoundStartResult::NoDevice;
    }
    deviceName_ = device;
    silent_ = false;
    // The sink is stored before the device is unpaused, so that the first callback has somewhere
    // to deliver.
    sink_.store(&sink);
    if (audioStarted_ && openStream()) {
        SDL_PauseAudioDevice(device_, 0);
        startWatching();
        return SoundStartResult::Started;
    }
    // A file with no output opened still starts: it is recorded at its own pace, without sound.
    if (playsFile()) {
        startSilentFile();
        return SoundStartResult::Started;
    }
    // With no device and no file, the sink is cleared again, so that a later start() is not
    // refused as AlreadyStarted.
    sink_.store(nullptr);
    return SoundStartResult::NoDevice;
}

void SdlSoundSource::stop() {
    stopWatching();
    closeStream();
    // The lost flag is cleared only after the watcher has been joined, so that the watcher cannot
    // set it again afterwards.
    lost_.store(false, std::memory_order_release);
    sink_.store(nullptr);
}

bool SdlSoundSource::listDevices(std::vector<std::string>& names, std::string& error) {
    return listSdlCaptureDevices(names, error);
}

std::string SdlSoundSource::lastError() const {
    std::lock_guard<std::mutex> lock(errorMutex_);
    return lastError_;
}

bool SdlSoundSource::openStream() {
    // Each injected failure uses up one count and reports the same text as a missing sound server.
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
        // With no name asked for, name stays empty and SDL's default capture device is opened.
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

void SdlSoundSource::closeStream() {
    // Resetting to zero lets closeStream() be called again, from stop() after the watcher, without
    // closing anything twice.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

// Runs on SDL's audio thread or the file's recording thread: what the sink throws is named and
// the piece dropped, so that the thread goes on.
void SdlSoundSource::deliver(const uint8_t* bytes, uint32_t count) {
    SoundSink* sink = sink_.load();
    if (sink != nullptr) runGuarded("sound capture", [&] { sink->onSound(bytes, count); });
}

void SDLCALL SdlSoundSource::captureCallback(void* self, Uint8* stream, int length) {
    static_cast<SdlSoundSource*>(self)->deliver(stream, static_cast<uint32_t>(length));
}

void SdlSoundSource::setLastError(const std::string& text) {
    std::lock_guard<std::mutex> lock(errorMutex_);
    lastError_ = text;
}

}  // namespace sdlsound

std::unique_ptr<SoundSource> createSdlSoundSource(const SdlSoundOptions& options, std::string& error) {
    auto source = std::make_unique<sdlsound::SdlSoundSource>(options);
    // Only an unreadable audio file makes creation fail; a source whose SDL audio did not start is
    // still returned.
    if (!options.audioFile.empty() && !source->openFile(error)) return nullptr;
    return source;
}

bool listSdlCaptureDevices(std::vector<std::string>& names, std::string& error) {
    names.clear();
    if (!sdlsound::startSdlAudio()) {
        error = SDL_GetError();
        return false;
    }
    names = sdlsound::captureDeviceNames();
    // Listing stops again the audio subsystem that it started itself.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

}  // namespace lv
