#pragma once
// Gain on the captured 8-bit sound, before the picture sees it. Music mastered at today's
// levels reaches the 8-bit capture as small swings, and the picture stays mostly dark; a gain
// brings the swings up. Off, the sound frame is exactly what was recorded.
//
// Automatic gain follows the swing of the captured frames slowly: their smoothed swing sets
// the gain that brings it to the target, and the gain moves there by a few dB a second. A loud
// moment may clip for a few frames (a tenth of a second at most); a clip that lasts longer
// drops the gain at once. Silence leaves the gain where it was; the first sound after the start
// sets it directly.
#include <cstdint>
#include <string>

namespace lv {

// What the gain setting says; off is a fixed 0 dB.
struct InputGainSetting {
    bool automatic = false;
    float decibels = 0.0F;  // the fixed gain, when not automatic
    bool isOff() const { return !automatic && decibels == 0.0F; }
};

// The fixed gains a setting may name.
constexpr float kLowestGainDb = -24.0F;
constexpr float kHighestGainDb = 36.0F;
// The swing the automatic gain keeps the captured frames' peaks near, of 128.
constexpr int32_t kAutoGainTargetPeak = 100;
// The most the automatic gain lifts: quiet passages stay quieter than loud ones.
constexpr float kAutoGainMostDb = 24.0F;

// "auto", "off", or decibels ("12", "+6", "-3.5", "12dB"). False when the text is none of these
// or out of range.
bool parseInputGain(const std::string& text, InputGainSetting& setting);
// The setting as parseInputGain reads it back: "auto", "off" or "+12 dB".
std::string inputGainText(const InputGainSetting& setting);

// The gain the runs use. Written between runs by the command line and the menu.
extern InputGainSetting inputGainSetting;

// Back to the start of a run: the automatic gain forgets what it heard.
void resetInputGain();
// Applies the gain to a captured sound frame in place. Engine thread; allocates nothing.
void applyInputGain(uint8_t* frame, int32_t bytes);
// The gain applied to the last frame, as a factor.
float currentInputGain();

}  // namespace lv
