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

}  // namespace lv
