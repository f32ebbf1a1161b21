#include "audio/input_gain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lv {

InputGainSetting inputGainSetting;

namespace {

// The level the gain follows is the swing of the captured frames (about 1024 sample pairs,
// 23 ms each), smoothed: each frame moves it this far towards its own swing, in decibels.
constexpr float kLevelFollow = 0.03F;
// The gain moves towards its aim by at most these factors a frame: up by about 7 dB a second,
// down by about 11 dB a second.
constexpr float kRiseStep = 1.02F;
constexpr float kFallStep = 0.97F;
// Frames in a row that may clip before the gain drops at once to end the clip.
constexpr int32_t kClippedFramesAllowed = 3;
// Swings below this are silence or hiss: the automatic gain holds still.
constexpr int32_t kQuietPeak = 3;

struct GainState {
    float gain = 1.0F;
    float level = 0.0F;  // the smoothed swing; 0 until the first sound
    int32_t clippedFrames = 0;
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
    if (peak < kQuietPeak) {
        state.clippedFrames = 0;
        return;
    }
    const float most = fromDecibels(kAutoGainMostDb);
    const auto swing = static_cast<float>(peak);
    const bool first = state.level == 0.0F;
    state.level = first ? swing : state.level * std::pow(swing / state.level, kLevelFollow);
    const float aim = std::clamp(kAutoGainTargetPeak / state.level, 1.0F, most);
    if (first) {
        state.gain = aim;
    } else if (aim > state.gain) {
        state.gain = std::min(aim, state.gain * kRiseStep);
    } else {
        state.gain = std::max(aim, state.gain * kFallStep);
    }
    // A loud moment may clip a few frames; a clip that goes on ends at once.
    if (swing * state.gain <= 127.0F) {
        state.clippedFrames = 0;
    } else if (++state.clippedFrames > kClippedFramesAllowed) {
        state.gain = std::max(1.0F, 127.0F / swing);
        state.level = std::max(state.level, swing);  // the music is this loud now
        state.clippedFrames = 0;
    }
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
    state.level = 0.0F;
    state.clippedFrames = 0;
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
