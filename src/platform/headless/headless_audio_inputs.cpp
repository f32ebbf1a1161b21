/*
 * Lists a set of named sound inputs and meters one of them from a script. list() returns the names
 * or the set failure text. startMeter() selects a known device that has not been made to fail, and
 * meterLevel() steps through that device's scripted levels.
 */
#include "platform/headless/headless_audio_inputs.h"

#include <algorithm>

namespace lv {

HeadlessAudioInputs::HeadlessAudioInputs()
    : names_{"Built-in Microphone", "Line In", "Monitor of Built-in Audio Analog Stereo"} {}

bool HeadlessAudioInputs::list(std::vector<std::string>& names, std::string& error) {
    if (!listError_.empty()) {
        error = listError_;
        return false;
    }
    names = names_;
    return true;
}

bool HeadlessAudioInputs::startMeter(const std::string& name) {
    // Clearing comes first, so a failed start leaves no device metered. Each start is counted and
    // restarts the level script from its first entry.
    metered_.clear();
    reads_ = 0;
    ++starts_;
    const bool known = std::find(names_.begin(), names_.end(), name) != names_.end();
    if (!known || std::find(failing_.begin(), failing_.end(), name) != failing_.end()) return false;
    metered_ = name;
    return true;
}

float HeadlessAudioInputs::meterLevel() {
    if (metered_.empty()) return 0.0F;
    auto script = levels_.find(metered_);
    if (script == levels_.end() || script->second.empty()) return 0.0F;
    const std::vector<float>& levels = script->second;
    // Reads past the end repeat the last level. With levels {0.2, 0.5}, the calls give 0.2, 0.5,
    // 0.5 and so on.
    const float level = levels[std::min(reads_, levels.size() - 1)];
    ++reads_;
    return level;
}

}  // namespace lv
