#pragma once
// Gain on the captured 8-bit sound, before the picture sees it. Music mastered at today's
// levels reaches the 8-bit capture as small swings, and the picture stays mostly dark; a gain
// brings the swings up. Off, the sound frame is exactly what was recorded.
//
// The automatic gain is a slow compressor. It follows the loudness (the RMS swing) of the
// captured frames, fast when the music gets louder and slowly when it gets quieter, and lifts
// the sound by three quarters of the distance (in dB) between that loudness and the target:
// quiet passages are brought up more than loud ones, and louder moments still draw a brighter
// picture than quieter ones. Swings above the knee are bent softly towards full scale instead
// of clipped flat; when the peaks would go far past full scale for more than a few frames in a
// row, the gain drops at once to end it. Silence and hiss pass as recorded and leave the gain
// where it was; the first sound after the start sets the loudness directly.
//
// Everything after the setting is read is integer arithmetic, so every platform hears the same
// gained sound and draws the same frames.
#include <cstdint>
#include <string>

namespace lv {

// What the gain setting says; off is a fixed 0 dB.
struct InputGainSetting {
    bool automatic = false;
    float decibels = 0.0F;  // the fixed gain, when not automatic; applied in steps of 0.1 dB
    bool isOff() const { return !automatic && decibels == 0.0F; }
};

// The fixed gains a setting may name.
constexpr float kLowestGainDb = -24.0F;
constexpr float kHighestGainDb = 36.0F;

// The automatic gain's tuning. The RMS swing (of 128) that the compressor turns around: music at
// this loudness passes unchanged, quieter music is lifted by three quarters of its distance to
// it. Music's swings peak at two to three times their RMS, so the peaks of typical music land
// near 100, below the loud level that ends a burst; louder moments still reach it.
constexpr int32_t kAutoGainTargetRms = 72;
// The most the automatic gain lifts, as a factor: 24 dB.
constexpr int32_t kAutoGainMostFactor = 16;
// Above this swing (of 127) the automatic gain bends the sound softly towards full scale.
constexpr int32_t kAutoGainKnee = 88;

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

// 10^(tenths / 200), the factor of a gain of `tenths` tenths of a dB (-511 to 511), in units of
// 1/65536, worked out in integers.
uint32_t gainFactorOfTenths(int32_t tenths);

}  // namespace lv
