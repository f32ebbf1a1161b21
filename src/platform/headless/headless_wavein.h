#pragma once
#include <cstdint>
#include <string>

#include "platform/common/audio_file.h"
#include "platform/wavein.h"

namespace lv {

class Clock;
class HeadlessClock;

// Sound input without a sound card. Its source is one of:
// - nothing (the default): opening fails as it does on a machine without an input device;
// - an audio file, recorded in step with the installed clock: at every poll the device
//   records the sample frames that are due by the clock's time since start(), so a run on
//   the virtual clock always sees the same sound. After the file ends it records silence;
// - a script: the test calls deliver() or completeBlock(), from any one thread.
// A test can make the device go away and come back while it records.
class HeadlessWaveIn : public QueuedWaveInDevice {
public:
    // The steps whose failure can be injected.
    enum class Step { Prepare, Add, Start };

    int32_t prepare(WaveBlock& block) override;
    int32_t add(WaveBlock& block) override;
    int32_t start() override;

    // Makes `step` fail with `result` once it has succeeded `succeedFirst` more times, until
    // cleared with kWaveInOk.
    void failStep(Step step, int32_t result, int32_t succeedFirst = 0);

    // Records from this file from now on; false with `error` set when it cannot be read.
    bool useFile(const std::string& path, std::string& error);
    // Accepts sound from deliver() and completeBlock() only.
    void useScript() { source_ = Source::Script; }

    void poll() override;

    // Time the device takes to notice that a lost device is back and open it again, as a
    // desktop backend that looks for it now and then does.
    static constexpr uint32_t kReopenDelayMs = 1000;
    // The device goes away as if unplugged: it records nothing (the file's sound goes by
    // unheard) and reports itself lost.
    void loseDevice();
    // The device is back: it is opened again at the first poll kReopenDelayMs or more later.
    void restoreDevice();
    bool lost() const override { return lost_; }

    // Sample frames recorded from the file so far.
    uint64_t framesRecorded() const { return framesDue_; }

protected:
    int32_t openDevice(const WaveFormat& format) override;
    int32_t startDevice() override;
    void closeDevice() override {}

private:
    enum class Source { None, File, Script };
    struct Fault {
        int32_t result = kWaveInOk;
        int32_t successesLeft = 0;
    };
    // The injected result for a call of `step`; kWaveInOk lets the call through.
    int32_t injected(Step step);
    // Time since start() in clock ticks: to the tick on the headless clock, else in whole ms.
    uint64_t elapsedTicks() const;

    Fault faults_[3];
    bool lost_ = false;
    bool restored_ = false;  // back, waiting to be opened again
    uint32_t restoredMs_ = 0;

    Source source_ = Source::None;
    AudioFileSource file_;
    Clock* clock_ = nullptr;
    const HeadlessClock* fineClock_ = nullptr;  // clock_ when it is the headless clock
    uint32_t startMs_ = 0;
    uint64_t startTicks_ = 0;
    uint64_t framesDue_ = 0;
    uint8_t chunk_[2048]{};
};

}  // namespace lv
