#pragma once
// Sound inputs with no sound hardware: a fixed list of devices whose levels follow a script.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio_inputs.h"

namespace lv {

class HeadlessAudioInputs : public AudioInputs {
  public:
    // A microphone, a line input and the monitor of the desktop's output.
    HeadlessAudioInputs();

    // --- The script ---
    void setDevices(std::vector<std::string> names) { names_ = std::move(names); }
    // Makes list() fail with this text; empty to list again.
    void failList(const std::string& error) { listError_ = error; }
    // The levels meterLevel() gives for this device, one a call; the last one stays.
    void setLevels(const std::string& name, std::vector<float> levels) {
        levels_[name] = std::move(levels);
    }
    // Makes startMeter fail for this device.
    void failDevice(const std::string& name) { failing_.push_back(name); }

    // --- What happened ---
    // The device measured now; empty when none.
    const std::string& metered() const { return metered_; }
    int32_t meterStarts() const { return starts_; }

    // --- AudioInputs ---
    bool list(std::vector<std::string>& names, std::string& error) override;
    bool startMeter(const std::string& name) override;
    float meterLevel() override;
    void stopMeter() override { metered_.clear(); }

  private:
    std::vector<std::string> names_;
    std::string listError_;
    std::map<std::string, std::vector<float>> levels_;
    std::vector<std::string> failing_;
    std::string metered_;
    size_t reads_ = 0;  // meterLevel calls since the meter started
    int32_t starts_ = 0;
};

}  // namespace lv
