/*
 * Adds injectable step failures and three sources to the queued input device: with none, opening
 * fails; with a script, the test delivers; with a file, sound is read out as the clock advances.
 * openDevice picks up the platform clock, startDevice marks the start, and each poll hands over
 * the frames due since then in chunks. A lost device keeps reading the file but delivers nothing,
 * and restoreDevice clears the loss only at a poll kReopenDelayMs later.
 */
#include "platform/headless/headless_wavein.h"

#include "platform/clock.h"
#include "platform/headless/headless_clock.h"
#include "platform/platform.h"

namespace lv {

bool HeadlessWaveIn::useFile(const std::string& path, std::string& error) {
    if (!file_.open(path, error)) return false;
    source_ = Source::File;
    return true;
}

void HeadlessWaveIn::failStep(Step step, int32_t result, int32_t succeedFirst) {
    faults_[static_cast<int>(step)] = {result, succeedFirst};
}

// E.g. with succeedFirst 2, two calls pass and every later call returns the result until failStep
// sets kWaveInOk.
int32_t HeadlessWaveIn::injected(Step step) {
    Fault& fault = faults_[static_cast<int>(step)];
    if (fault.result == kWaveInOk) return kWaveInOk;
    if (fault.successesLeft > 0) {
        --fault.successesLeft;
        return kWaveInOk;
    }
    return fault.result;
}

int32_t HeadlessWaveIn::prepare(WaveBlock& block) {
    const int32_t fault = injected(Step::Prepare);
    // An injected failure returns before the base class sees the block.
    return fault != kWaveInOk ? fault : QueuedWaveInDevice::prepare(block);
}

int32_t HeadlessWaveIn::add(WaveBlock& block) {
    const int32_t fault = injected(Step::Add);
    return fault != kWaveInOk ? fault : QueuedWaveInDevice::add(block);
}

int32_t HeadlessWaveIn::start() {
    const int32_t fault = injected(Step::Start);
    return fault != kWaveInOk ? fault : QueuedWaveInDevice::start();
}

int32_t HeadlessWaveIn::openDevice(const WaveFormat&) {
    if (source_ == Source::None) return kWaveInNoDevice;
    if (source_ == Source::File) {
        clock_ = platform().clock;
        if (clock_ == nullptr) return kWaveInNoDevice;
        // Null for any other clock; elapsed time then falls back to whole milliseconds.
        fineClock_ = dynamic_cast<const HeadlessClock*>(clock_);
    }
    return kWaveInOk;
}

int32_t HeadlessWaveIn::startDevice() {
    if (source_ == Source::File) {
        startMs_ = clock_->nowMs();
        if (fineClock_ != nullptr) startTicks_ = fineClock_->nowTicks();
        framesDue_ = 0;
    }
    return kWaveInOk;
}

uint64_t HeadlessWaveIn::elapsedTicks() const {
    if (fineClock_ != nullptr) return fineClock_->nowTicks() - startTicks_;
    return static_cast<uint64_t>(clock_->nowMs() - startMs_) * HeadlessClock::kTicksPerMs;
}

void HeadlessWaveIn::loseDevice() {
    lost_ = true;
    restored_ = false;
}

void HeadlessWaveIn::restoreDevice() {
    if (!lost_) return;
    restored_ = true;
    Clock* clock = clock_ != nullptr ? clock_ : platform().clock;
    restoredMs_ = clock != nullptr ? clock->nowMs() : 0;
}

void HeadlessWaveIn::poll() {
    if (restored_) {
        Clock* clock = clock_ != nullptr ? clock_ : platform().clock;
        // Checked before the source, so a scripted or idle device also comes back; with no clock
        // it comes back at once.
        if (clock == nullptr || clock->nowMs() - restoredMs_ >= kReopenDelayMs) lost_ = restored_ = false;
    }
    if (source_ != Source::File || !isStarted()) return;
    const uint64_t ticksPerSecond = 1000 * HeadlessClock::kTicksPerMs;
    // E.g. 1500 ms after start, 1.5 × kRate frames are due.
    const uint64_t due = elapsedTicks() * AudioFileSource::kRate / ticksPerSecond;
    // Each frame takes two bytes of chunk_, so a read holds up to 1024 frames: 2500 due frames are
    // read as 1024, 1024 and 452.
    constexpr uint32_t kChunkFrames = sizeof(chunk_) / 2;
    while (framesDue_ < due) {
        uint64_t left = due - framesDue_;
        uint32_t frames = left < kChunkFrames ? static_cast<uint32_t>(left) : kChunkFrames;
        file_.readU8(chunk_, frames);
        // While lost the file is still read and counted, so its sound is skipped rather than held
        // back.
        if (!lost_) deliver(chunk_, 2 * frames);
        framesDue_ += frames;
    }
}

}  // namespace lv
