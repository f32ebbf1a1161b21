#include "audio/input_gain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lv {

InputGainSetting inputGainSetting;

namespace {

// The held peak falls by this factor every captured frame (about 1024 sample pairs, 23 ms):
// half in about two seconds.
constexpr float kPeakDecay = 0.992F;
// The gain rises towards its aim by at most this factor a captured frame: about 4 dB a second.
constexpr float kRiseStep = 1.0106F;
// Swings below this are silence or hiss: the automatic gain holds still.
constexpr int32_t kQuietPeak = 3;

struct GainState {
    float gain = 1.0F;
    float heldPeak = 0.0F;
    bool heardSound = false;
    float tableGain = -1.0F;  // the gain the table was made for
    uint8_t table[256]{};
};

GainState state;

float fromDecibels(float db) { return std::pow(10.0F, db / 20.0F); }

void makeTable(float gain) {
    if (gain == state.tableGain) return;
    state.tableGain = gain;
    for (int32_t sample = 0; sample < 256; ++sample) {
        const long value = std::lround(128.0F + static_cast<float>(sample - 128) * gain);
        state.table[sample] = static_cast<uint8_t>(std::clamp(value, 0L, 255L));
    }
}

int32_t peakOf(const uint8_t* frame, int32_t bytes) {
    int32_t peak = 0;
    for (int32_t i = 0; i < bytes; ++i) peak = std::max(peak, std::abs(frame[i] - 128));
    return peak;
}

void followPeaks(int32_t peak) {
    const float most = fromDecibels(kAutoGainMostDb);
    state.heldPeak = std::max(static_cast<float>(peak), state.heldPeak * kPeakDecay);
    if (peak < kQuietPeak && state.heldPeak < kQuietPeak) return;
    const float aim = std::clamp(kAutoGainTargetPeak / std::max(state.heldPeak, 1.0F), 1.0F, most);
    if (!state.heardSound) {
        state.heardSound = true;
        state.gain = aim;
    } else if (aim > state.gain) {
        state.gain = std::min(aim, state.gain * kRiseStep);
    } else {
        state.gain = aim;
    }
    // Never clip this frame: the loudest swing ends at full scale at most.
    if (peak > 0) state.gain = std::max(1.0F, std::min(state.gain, 127.0F / static_cast<float>(peak)));
}

}  // namespace

bool parseInputGain(const std::string& text, InputGainSetting& setting) {
    if (text == "auto") {
        setting = InputGainSetting{true, 0.0F};
        return true;
    }
    if (text == "off") {
        setting = InputGainSetting{};
        return true;
    }
    char* end = nullptr;
    const float db = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return false;
    const std::string rest = end;
    if (!rest.empty() && rest != "dB" && rest != " dB" && rest != "db") return false;
    if (!std::isfinite(db) || db < kLowestGainDb || db > kHighestGainDb) return false;
    setting = InputGainSetting{false, db};
    return true;
}

std::string inputGainText(const InputGainSetting& setting) {
    if (setting.automatic) return "auto";
    if (setting.isOff()) return "off";
    char text[32];
    std::snprintf(text, sizeof text, "%+g dB", static_cast<double>(setting.decibels));
    return text;
}

void resetInputGain() {
    state.gain = 1.0F;
    state.heldPeak = 0.0F;
    state.heardSound = false;
}

void applyInputGain(uint8_t* frame, int32_t bytes) {
    const InputGainSetting& setting = inputGainSetting;
    if (setting.isOff()) return;
    if (setting.automatic) {
        followPeaks(peakOf(frame, bytes));
    } else {
        state.gain = fromDecibels(setting.decibels);
    }
    if (state.gain == 1.0F) return;
    makeTable(state.gain);
    for (int32_t i = 0; i < bytes; ++i) frame[i] = state.table[frame[i]];
}

float currentInputGain() { return state.gain; }

}  // namespace lv
