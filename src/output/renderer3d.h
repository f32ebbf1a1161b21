#pragma once
// The 3D view, which takes over the screen output's operations when the 3D setting is on: the
// picture becomes a slowly turning height-field landscape, and during particle interludes the
// particles become a turning cloud of points. It draws through the platform's 3D device.
#include <cstdint>

#include "output/render3d_math.h"

namespace lv {

// The 3D view's state. Written only by renderer3d.cpp, on the engine thread; the mesh and the
// two angles live for the process.
struct Renderer3dState {
    Render3dState view;
    bool open = false;     // open3dRenderer .. close3dRenderer
    uint32_t due = 0;      // when the next frame is due, as the 8-bit output paces
};

extern Renderer3dState renderer3d;

// The sizes the 3D view works at: a 256x256 buffer shown on a 640x480 screen.
constexpr int32_t kBuffer3dSide = 256;

// Opens the 3D device and fixes the sizes. True also with no video (nothing is opened then).
// False when there is no 3D device or it cannot open: the caller goes on with the 8-bit output.
bool open3dRenderer();
void close3dRenderer();
// Draws one frame from the full-buffer image and shows it, paced.
void present3dFrame(const uint8_t* image, bool flipVertical);
// Does nothing: the colours are taken from the output palette at every frame.
void set3dPaletteRange(int32_t first, int32_t last);

void resetRenderer3dState();

}  // namespace lv
