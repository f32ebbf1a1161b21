#include "platform/web/web_sound_source.h"

#include <emscripten.h>

namespace {

// clang-format off
// Starts the page's sound in this format: 1 when it has one, else 0 with its own words why
// not in `error`.
EM_JS(int, lumiSoundStart, (int rate, int channels, char* error, int capacity), {
    const why = Module.lumi.sound.start(rate, channels);
    if (!why) return 1;
    stringToUTF8(why, error, capacity);
    return 0;
});
EM_JS(void, lumiSoundStop, (), { Module.lumi.sound.stop(); });
// Moves up to `capacity` queued bytes (whole sample frames) to `out`; the count moved.
EM_JS(int, lumiSoundTake, (uint8_t* out, int capacity), {
    return Module.lumi.sound.take(HEAPU8.subarray(out, out + capacity));
});
EM_JS(void, lumiSoundName, (char* name, int capacity), { stringToUTF8(Module.lumi.sound.name(), name, capacity); });
// clang-format on

}  // namespace

namespace lv {

SoundStartResult WebSoundSource::start(const SoundFormat& format, const std::string&, SoundSink& sink) {
    if (sink_ != nullptr) return SoundStartResult::AlreadyStarted;
    if (format.bitsPerSample != 8 || format.channels < 1 || format.channels > 2 || format.samplesPerSecond <= 0) {
        return SoundStartResult::BadFormat;
    }
    char error[256];
    if (lumiSoundStart(format.samplesPerSecond, format.channels, error, sizeof error) == 0) {
        lastError_ = error;
        return SoundStartResult::NoDevice;
    }
    lastError_.clear();
    sink_ = &sink;
    return SoundStartResult::Started;
}

void WebSoundSource::stop() {
    if (sink_ == nullptr) return;
    sink_ = nullptr;
    lumiSoundStop();
}

bool WebSoundSource::listDevices(std::vector<std::string>& names, std::string&) {
    names.clear();
    char name[256];
    lumiSoundName(name, sizeof name);
    if (name[0] != '\0') names.emplace_back(name);
    return true;
}

void WebSoundSource::poll() {
    if (sink_ == nullptr) return;
    const int count = lumiSoundTake(bytes_.data(), static_cast<int>(bytes_.size()));
    if (count > 0) sink_->onSound(bytes_.data(), static_cast<uint32_t>(count));
}

}  // namespace lv
