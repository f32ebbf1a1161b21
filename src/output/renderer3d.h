#pragma once
#include <cstdint>

namespace lv {

// The 3D accelerator renderer that replaces the palettized output when use3dRenderer is set.
bool open3dRenderer();
void close3dRenderer();
void present3dFrame(const uint8_t* image, int32_t flipVertical);
void set3dPaletteRange(int32_t first, int32_t last);

}  // namespace lv
