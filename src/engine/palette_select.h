#pragma once
#include <cstdint>

namespace lv {

// Makes palette (index modulo the count) current; a negative index keeps the current one.
void setPalette(int32_t index);
// Copies the current palette to the output palette and queues all 256 entries for upload.
void refreshPalette();

}  // namespace lv
