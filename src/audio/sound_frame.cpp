#include "audio/sound_frame.h"

namespace lv {

uint8_t soundFrame[kSoundFrameBytes];
int32_t loudFlag = 0;

int32_t updateSoundFrame() { return -1; }

}  // namespace lv
