#include "audio/input_gain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lv {

InputGainSetting inputGainSetting;

namespace {

// Gains are factors in units of 1/65536.
constexpr int64_t kUnity = 65536;

// 10^(2^k / 200) for k = 0 to 8 in units of 2^-30: the factors of 0.1, 0.2, 0.4 ... 25.6 dB.
constexpr uint64_t kTenthsFactors[] = {
    1086175168ULL, 1098752484ULL, 1124345717ULL, 1177334498ULL, 1290921607ULL,
    1552029136ULL, 2243364638ULL, 4687053059ULL, 20459728669ULL,
};

// The loudness the automatic gain follows is the mean square of the captured frames' swings
// (each frame about 1024 sample pairs), smoothed: a louder frame moves it this part of the way
// at once (a few frames to catch up with a loud entry), a quieter one this part (about half a
// second to come back up after a loud passage).
constexpr int64_t kLevelRiseDivisor = 4;
constexpr int64_t kLevelFallDivisor = 16;
// The least the automatic gain may be, as a factor of 1/65536: -6 dB.
constexpr int64_t kLeastAutoGain = kUnity / 2;
// Frames in a row whose peaks may go past the ceiling (twice full scale, deep into the bend)
// before the gain drops at once to bring them to it.
constexpr int32_t kClippedFramesAllowed = 3;
constexpr int64_t kCeiling = 2 * 127;
// Frames whose peak stays below this are silence or hiss: they pass as recorded, and the
// automatic gain holds still.
constexpr int32_t kQuietPeak = 3;

struct GainState {
    int64_t gain = kUnity;
    int64_t level = -1;  // smoothed mean square, in units of 1/65536; -1 until the first sound
    int32_t clippedFrames = 0;
    int64_t tableGain = -1;  // the gain the table was made for
    bool tableBent = false;  // whether the table bends the swings above the knee
    uint8_t magnitude[129]{};  // swing in -> swing out (the negative side may reach 128)
};

GainState state;

uint64_t squareRoot(uint64_t value) {
    uint64_t root = 0;
    uint64_t bit = uint64_t{1} << 62;
    while (bit > value) bit >>= 2;
    while (bit != 0) {
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

// The swing a sample leaves with, from its swing times the gain (in 1/65536). Linear up to the
// knee; when bent, the part above the knee nears 127 without ever being cut flat.
int32_t bentSwing(int64_t scaled, int32_t limit, bool bend) {
    const int64_t knee = int64_t{kAutoGainKnee} * kUnity;
    if (bend && scaled > knee) {
        const int64_t room = 127 * kUnity - knee;
        const int64_t over = scaled - knee;
        scaled = knee + room * over / (over + room);
    }
    return static_cast<int32_t>(std::min<int64_t>((scaled + kUnity / 2) / kUnity, limit));
}

void makeTable(int64_t gain, bool bend) {
    if (gain == state.tableGain && bend == state.tableBent) return;
    state.tableGain = gain;
    state.tableBent = bend;
    for (int32_t swing = 0; swing <= 128; ++swing) {
        state.magnitude[swing] = static_cast<uint8_t>(bentSwing(swing * gain, 128, bend));
    }
}

// The automatic gain for the loudness it has followed so far: with x the target RMS swing over
// the followed one, x^(3/4), worked out as x / sqrt(sqrt(x)). Music at the target passes
// unchanged; 12 dB below it, it is lifted by 9 dB.
int64_t aimedGain(int64_t level) {
    const auto rms = static_cast<int64_t>(squareRoot(static_cast<uint64_t>(std::max<int64_t>(level, 1))));  // 1/256
    const int64_t x = std::min<int64_t>(int64_t{kAutoGainTargetRms} * 256 * kUnity / std::max<int64_t>(rms, 1),
                                        int64_t{1} << 30);
    const auto root = static_cast<int64_t>(squareRoot(static_cast<uint64_t>(x) << 16));
    const auto fourthRoot = static_cast<int64_t>(squareRoot(static_cast<uint64_t>(root) << 16));
    const int64_t aim = x * kUnity / std::max<int64_t>(fourthRoot, 1);
    return std::clamp<int64_t>(aim, kLeastAutoGain, int64_t{kAutoGainMostFactor} * kUnity);
}

void followLoudness(int32_t peak, int64_t meanSquare) {
    if (peak < kQuietPeak) {
        state.clippedFrames = 0;
        return;
    }
    if (state.level < 0) {
        state.level = meanSquare;
    } else {
        const int64_t divisor = meanSquare > state.level ? kLevelRiseDivisor : kLevelFallDivisor;
        state.level += (meanSquare - state.level) / divisor;
    }
    state.gain = aimedGain(state.level);
    // Peaks far past full scale for a few frames: the loudness catches up with the music at
    // once, and the gain goes no higher than the ceiling allows.
    if (peak * state.gain <= kCeiling * kUnity) {
        state.clippedFrames = 0;
    } else if (++state.clippedFrames > kClippedFramesAllowed) {
        state.level = std::max(state.level, meanSquare);
        state.gain = std::clamp<int64_t>(kCeiling * kUnity / peak, kLeastAutoGain, aimedGain(state.level));
        state.clippedFrames = 0;
    }
}

}  // namespace

uint32_t gainFactorOfTenths(int32_t tenths) {
    const uint32_t steps = static_cast<uint32_t>(std::abs(tenths));
    uint64_t factor = kUnity;
    for (uint32_t k = 0; k < std::size(kTenthsFactors); ++k) {
        if ((steps >> k & 1U) != 0) factor = (factor * kTenthsFactors[k] + (uint64_t{1} << 29)) >> 30;
    }
    if (tenths < 0) factor = ((uint64_t{1} << 32) + factor / 2) / factor;
    return static_cast<uint32_t>(factor);
}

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
    state.gain = kUnity;
    state.level = -1;
    state.clippedFrames = 0;
}

void applyInputGain(uint8_t* frame, int32_t bytes) {
    const InputGainSetting& setting = inputGainSetting;
    if (setting.isOff()) return;
    if (setting.automatic) {
        int32_t peak = 0;
        int64_t squares = 0;
        for (int32_t i = 0; i < bytes; ++i) {
            const int32_t swing = frame[i] - 128;
            peak = std::max(peak, std::abs(swing));
            squares += swing * swing;
        }
        followLoudness(peak, bytes > 0 ? squares * kUnity / bytes : 0);
        if (peak < kQuietPeak) return;
    } else {
        state.gain = gainFactorOfTenths(static_cast<int32_t>(std::lround(setting.decibels * 10.0F)));
    }
    makeTable(state.gain, setting.automatic);
    for (int32_t i = 0; i < bytes; ++i) {
        const int32_t swing = frame[i] - 128;
        frame[i] = static_cast<uint8_t>(swing >= 0 ? 128 + std::min<int32_t>(state.magnitude[swing], 127)
                                                   : 128 - state.magnitude[-swing]);
    }
}

float currentInputGain() { return static_cast<float>(state.gain) / static_cast<float>(kUnity); }

}  // namespace lv
