#pragma once
#include <cstdint>
#include <string>

namespace lv {

// Takes over the display for a run. True when the output is usable (also with no video or
// when the 3D renderer took over).
bool openScreen();
// Gives the display back; safe after a failed open and when called twice.
void closeScreen();
// Shows a bufferWidth x bufferHeight image centred on the screen, upside down when
// flipVertical is non-zero, with the status line, the queued palette and frame pacing.
void presentFrame(const uint8_t* image, int32_t flipVertical);
// Queues output-palette entries first..last for upload at the next present.
void setPaletteRange(int32_t first, int32_t last);

// Introspection for tests and tools.
struct ScreenStats {
    int64_t blockCopies = 0;
    int64_t rowCopies = 0;
    int64_t surfaceClears = 0;
    int64_t paletteUploads = 0;
};
const ScreenStats& screenStats();
const std::string& statusText();
bool outputUnavailable();
// Back to program-start state (status line, pacing, stats). For tests.
void resetScreenForTests();

}  // namespace lv
