#pragma once
#include <cstdint>

namespace lv {

constexpr int32_t kSoundFrameBytes = 2048;

// The newest 2048 bytes of 8-bit stereo sound as the engine thread sees it: byte 2i is the
// left and 2i+1 the right sample of pair i; 128 is silence.
extern uint8_t soundFrame[kSoundFrameBytes];

// 1: the sound frame holds sound (or demo mode is on); 0: quiet; -1: no sound yet.
int32_t updateSoundFrame();
// 1 when the last analysed sound frame was loud.
extern int32_t loudFlag;

// Writes the made-up demo signal over the whole sound frame.
void writeDemoSignal();
// Peak-to-peak range of each channel of a sound frame.
void soundFrameRanges(const uint8_t* frame, int32_t& left, int32_t& right);
// The demo signal's current slopes.
float demoVelocity(int32_t channel);

// Closes capture and puts the sound frame, the loud flag and the demo signal back to their
// program-start state. For tests.
void resetSoundForTests();

}  // namespace lv
