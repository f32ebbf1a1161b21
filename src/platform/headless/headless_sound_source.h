#pragma once
// Sound without a sound card.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/audio_file.h"
#include "platform/common/sound_input.h"
#include "platform/sound_source.h"

namespace lv {

class Clock;
class HeadlessClock;

// What it records is one of:
// - nothing (the default): starting on the default device fails as it does on a machine
//   without an input device;
// - an audio file, recorded in step with the installed clock: at every poll the source
//   records the sample frames that are due by the clock's time since start(), so a run on
//   the virtual clock always sees the same sound. After the file ends it records silence;
// - a script: the test calls deliver(), from any one thread.
// It offers a fixed list of devices; a device given levels records, at each poll, one short
// piece of sound at its next level instead. A test can make start fail, the device list
// fail, and the device go away and come back while it records.
class HeadlessSoundSource : public SoundSource {
public:
    // A microphone, a line input and the monitor of the desktop's output.
    HeadlessSoundSource();

    // Records from this file from now on, from its start at each start(); false with `error`
    // set when it cannot be read.
    bool useFile(const std::string& path, std::string& error);
    // The same for a file already open; each start() reads it from its start.
    bool useFile(const std::shared_ptr<SoundFile>& file, std::string& error);
    // Records what deliver() is given.
    void useScript() { source_ = Source::Script; }
    // Hands `count` bytes to the sink when started (script); dropped otherwise.
    void deliver(const uint8_t* bytes, uint32_t count);

    // --- The devices ---
    // Makes listDevices() fail with this text; empty to list again.
    void failList(const std::string& error) { listError_ = error; }
    // The levels (0 to 1) the device records, one a poll; the last one stays. The empty name
    // is the default input, which then starts even without a file or a script.
    void setLevels(const std::string& name, std::vector<float> levels) { levels_[name] = std::move(levels); }
    // Makes start() on this device fail.
    void failDevice(const std::string& name) { failing_.push_back(name); }
    // Makes start() fail with `result` once it has succeeded `succeedFirst` more times, until
    // cleared with SoundStartResult::Started.
    void failStart(SoundStartResult result, int32_t succeedFirst = 0) { startFault_ = {result, succeedFirst}; }

    // --- What happened ---
    bool isStarted() const { return sink_ != nullptr; }
    // The device a started source records from, as listed; empty for the default.
    const std::string& startedDevice() const { return device_; }
    // Sample frames recorded from the file since start.
    uint64_t framesRecorded() const { return framesDue_; }

    // Time the source takes to notice that a lost device is back and open it again, as a
    // desktop backend that looks for it now and then does.
    static constexpr uint32_t kReopenDelayMs = 1000;
    // The device goes away as if unplugged: it records nothing (the file's sound goes by
    // unheard) and reports itself lost.
    void loseDevice();
    // The device is back: it is opened again at the first poll kReopenDelayMs or more later.
    void restoreDevice();

    // --- SoundSource ---
    SoundStartResult start(const SoundFormat& format, const std::string& device, SoundSink& sink) override;
    void stop() override;
    bool listDevices(std::vector<std::string>& names, std::string& error) override;
    std::string lastError() const override { return lastError_; }
    void poll() override;
    bool lost() const override { return sink_ != nullptr && lost_; }

private:
    enum class Source { None, File, Script };
    struct Fault {
        SoundStartResult result = SoundStartResult::Started;
        int32_t successesLeft = 0;
    };
    // Time since start() in clock ticks: to the tick on the headless clock, else in whole ms.
    uint64_t elapsedTicks() const;
    void recordFile();
    void recordLevel();

    Source source_ = Source::None;
    std::atomic<SoundSink*> sink_{nullptr};  // start() and stop(); a script may deliver from another thread
    std::string lastError_;
    Fault startFault_;

    std::vector<std::string> names_;
    std::string listError_;
    std::map<std::string, std::vector<float>> levels_;
    std::vector<std::string> failing_;
    std::string device_;
    const std::vector<float>* levelScript_ = nullptr;  // the started device's levels
    size_t levelReads_ = 0;

    bool lost_ = false;
    bool restored_ = false;  // back, waiting to be opened again
    uint32_t restoredMs_ = 0;

    std::shared_ptr<SoundFile> input_;  // opened once, read again by each start()
    AudioFileSource file_;
    Clock* clock_ = nullptr;
    const HeadlessClock* fineClock_ = nullptr;  // clock_ when it is the headless clock
    uint32_t startMs_ = 0;
    uint64_t startTicks_ = 0;
    uint64_t framesDue_ = 0;
    uint8_t chunk_[2048]{};
};

}  // namespace lv
