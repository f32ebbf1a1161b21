#include "output/renderer3d.h"

namespace lv {

// No 3D renderer exists yet: opening it reports failure, so the palettized output is used.
bool open3dRenderer() { return false; }
void close3dRenderer() {}
void present3dFrame(const uint8_t*, int32_t) {}
void set3dPaletteRange(int32_t, int32_t) {}

}  // namespace lv
