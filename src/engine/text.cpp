#include "engine/text.h"

namespace lv {

const uint8_t font8x14[4 + 256 * 14] = {14, 7, 0, 0};

void drawText(int32_t, int32_t, int32_t, int32_t, const char*) {}

const char* silenceMessage(int32_t) { return " Wheres the music? "; }

}  // namespace lv
