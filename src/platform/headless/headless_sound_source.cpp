/*
 * Produces recorded sound without hardware from one of three sources: a sound file paced by the
 * installed clock, a device's scripted levels turned into short constant pieces, or bytes a test
 * delivers. start() checks the format and any scripted fault, then chooses what to record. poll()
 * hands whatever is due to the sink, and stop() detaches the sink. Lost and restored devices are
 * modelled with flags that silence delivery until the reopen delay has passed.
 */
#include "platform/headless/headless_sound_source.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/headless/headless_clock.h"
#include "platform/platform.h"

namespace lv {

namespace {

constexpr uint32_t kLevelPieceBytes = 64;

bool supported(const SoundFormat& format) {
    // Only 8-bit stereo at 44100 samples a second is accepted. Any other format is BadFormat
    // before a scripted fault is consulted.
    return format.channels == 2 && format.samplesPerSecond == 44100 && format.bitsPerSample == 8;
}

}  // namespace

HeadlessSoundSource::HeadlessSoundSource()
    : names_{"Built-in Microphone", "Line In", "Monitor of Built-in Audio Analog Stereo"} {}

bool HeadlessSoundSource::useFile(const std::string& path, std::string& error) {
    std::shared_ptr<SoundFile> file = openSoundFile(path, error);
    return file && useFile(file, error);
}

bool HeadlessSoundSource::useFile(const std::shared_ptr<SoundFile>& file, std::string& error) {
    if (!file_.open(file, error)) return false;
    input_ = file;
    source_ = Source::File;
    return true;
}

SoundStartResult HeadlessSoundSource::start(const SoundFormat& format, const std::string& device, SoundSink& sink) {
    if (sink_ != nullptr) return SoundStartResult::AlreadyStarted;
    if (!supported(format)) return SoundStartResult::BadFormat;
    Fault& fault = startFault_;
    // A scripted fault lets successesLeft starts through first. With failStart(NoDevice, 2),
    // starts three and later fail with an empty lastError. A start that fails later still uses up
    // one success.
    if (fault.result != SoundStartResult::Started) {
        if (fault.successesLeft > 0) {
            --fault.successesLeft;
        } else {
            lastError_.clear();
            return fault.result;
        }
    }
    levelScript_ = nullptr;
    device_.clear();
    // A named device is resolved with chooseSoundDevice, and its levels, if any, take precedence
    // over the file. With no name, the empty-name levels act as the default input. Failing those,
    // a file or script must have been chosen, or the start fails as it would with no input device.
    if (!device.empty()) {
        const int32_t index = chooseSoundDevice(names_, device);
        if (index < 0) {
            lastError_ = "no capture device matches '" + device + "'";
            return SoundStartResult::NoDevice;
        }
        const std::string& name = names_[static_cast<size_t>(index)];
        if (std::find(failing_.begin(), failing_.end(), name) != failing_.end()) {
            lastError_ = "the device cannot be opened now";
            return SoundStartResult::NoDevice;
        }
        device_ = name;
        auto script = levels_.find(name);
        if (script != levels_.end() && !script->second.empty()) levelScript_ = &script->second;
        levelReads_ = 0;
    } else if (auto script = levels_.find(""); script != levels_.end() && !script->second.empty()) {
        levelScript_ = &script->second;
        levelReads_ = 0;
    } else if (source_ == Source::None) {
        lastError_.clear();
        return SoundStartResult::NoDevice;
    }
    // The file is opened again at each start, so recording begins at its first frame. The start
    // time is taken in ticks when the clock is the headless one, and in ms otherwise.
    if (levelScript_ == nullptr && source_ == Source::File) {
        clock_ = platform().clock;
        std::string error;
        if (clock_ == nullptr || !file_.open(input_, error)) {
            lastError_ = clock_ == nullptr ? "no clock to record the file by" : error;
            device_.clear();
            return SoundStartResult::NoDevice;
        }
        fineClock_ = dynamic_cast<const HeadlessClock*>(clock_);
        startMs_ = clock_->nowMs();
        if (fineClock_ != nullptr) startTicks_ = fineClock_->nowTicks();
        framesDue_ = 0;
    }
    // The sink is stored last, so every failed start leaves the source stopped.
    sink_.store(&sink);
    return SoundStartResult::Started;
}

void HeadlessSoundSource::stop() {
    sink_.store(nullptr);
    device_.clear();
    levelScript_ = nullptr;
}

bool HeadlessSoundSource::listDevices(std::vector<std::string>& names, std::string& error) {
    if (!listError_.empty()) {
        error = listError_;
        return false;
    }
    names = names_;
    return true;
}

void HeadlessSoundSource::deliver(const uint8_t* bytes, uint32_t count) {
    SoundSink* sink = sink_.load();
    // Delivered bytes reach the sink only while started and not lost; otherwise they are dropped.
    if (sink != nullptr && !lost_) sink->onSound(bytes, count);
}

uint64_t HeadlessSoundSource::elapsedTicks() const {
    if (fineClock_ != nullptr) return fineClock_->nowTicks() - startTicks_;
    // Without the fine clock, elapsed ms are scaled to ticks. The unsigned 32-bit subtraction
    // still gives the elapsed time across a wrap of nowMs.
    return static_cast<uint64_t>(clock_->nowMs() - startMs_) * HeadlessClock::kTicksPerMs;
}

void HeadlessSoundSource::loseDevice() {
    lost_ = true;
    restored_ = false;
}

void HeadlessSoundSource::restoreDevice() {
    if (!lost_) return;
    restored_ = true;
    // Uses the clock from start() if there was one, else the platform's. With no clock at all, the
    // delay is measured from 0.
    Clock* clock = clock_ != nullptr ? clock_ : platform().clock;
    restoredMs_ = clock != nullptr ? clock->nowMs() : 0;
}

void HeadlessSoundSource::poll() {
    if (restored_) {
        Clock* clock = clock_ != nullptr ? clock_ : platform().clock;
        // With no clock, the device comes back at this poll. The check runs before the sink test,
        // so a restore completes even while stopped.
        if (clock == nullptr || clock->nowMs() - restoredMs_ >= kReopenDelayMs) lost_ = restored_ = false;
    }
    if (sink_ == nullptr) return;
    if (levelScript_ != nullptr) {
        recordLevel();
    } else if (source_ == Source::File) {
        recordFile();
    }
}

// One short piece whose samples lie the level's distance below the centre line.
void HeadlessSoundSource::recordLevel() {
    const std::vector<float>& levels = *levelScript_;
    const float level = levels[std::min(levelReads_, levels.size() - 1)];
    ++levelReads_;
    // The level becomes a distance below the centre value 128, after clamping to 0..1. Level 0.5
    // gives distance 64 and sample 64, and level 1 gives sample 0.
    const float distance = std::round(std::clamp(level, 0.0F, 1.0F) * 128.0F);
    const uint8_t sample = static_cast<uint8_t>(128 - static_cast<int32_t>(distance));
    std::fill(chunk_, chunk_ + kLevelPieceBytes, sample);
    // A lost device still moves through its script, so those levels go by unheard.
    if (!lost_) sink_.load()->onSound(chunk_, kLevelPieceBytes);
}

void HeadlessSoundSource::recordFile() {
    const uint64_t ticksPerSecond = 1000 * HeadlessClock::kTicksPerMs;
    // Frames due are elapsed ticks x rate / ticks per second. For example, 10 ms on the headless
    // clock is 480 ticks, and at a rate of 44100 that gives 480 x 44100 / 48000 = 441 frames.
    const uint64_t due = elapsedTicks() * AudioFileSource::kRate / ticksPerSecond;
    // Each 8-bit stereo frame is two bytes, so one piece holds up to 1024 frames. The 441 due
    // frames above go out as one piece.
    constexpr uint32_t kChunkFrames = sizeof(chunk_) / 2;
    while (framesDue_ < due) {
        const uint64_t left = due - framesDue_;
        const uint32_t frames = left < kChunkFrames ? static_cast<uint32_t>(left) : kChunkFrames;
        file_.readU8(chunk_, frames);
        // The file is read even while the device is lost, so that sound is skipped rather than
        // delayed.
        if (!lost_) sink_.load()->onSound(chunk_, 2 * frames);
        framesDue_ += frames;
    }
}

}  // namespace lv
