#pragma once
#include <cstdint>
#include <string>

#include "output/screen_surfaces.h"

namespace lv {

// Takes over the display for a run. True when the output is usable (also with no video or
// when the 3D renderer took over).
bool openScreen();
// Gives the display back; safe after a failed open and when called twice.
void closeScreen();
// Shows a bufferWidth x bufferHeight image centred on the screen, upside down when
// flipVertical, with the status line, the queued palette and frame pacing.
void presentFrame(const uint8_t* image, bool flipVertical);
// Queues output-palette entries first..last for upload at the next present.
void setPaletteRange(int32_t first, int32_t last);

// Frames handed to presentFrame since program start, whether or not a display showed them.
int64_t presentedFrameCount();

// Counts of what the present did, for tests and tools.
struct ScreenStats {
    int64_t blockCopies = 0;
    int64_t rowCopies = 0;
    int64_t surfaceClears = 0;
    int64_t paletteUploads = 0;
};

// The screen output's state. Engine-thread state, written only by screen.cpp.
struct ScreenState {
    PaletteEntry entries[256]{};  // setPaletteRange, openScreen (all 256): the colours queued for upload
    PaletteEntry shown[256]{};    // openScreen, uploadPendingPalette: what the display's palette holds
    int32_t pendingFirst = 0;     // setPaletteRange: the range queued for upload
    int32_t pendingLast = -1;     // setPaletteRange, uploadPendingPalette (-1: nothing queued)
    bool unavailable = true;      // openScreen: no display for this run
    std::string statusText;       // presentFrame: the status line
    std::string statusNote;       // setStatusNote: shown by the status line instead of the frame rate
    int32_t statusFrameCount = -1;  // presentFrame: frames in this status period (-1: first frame to come)
    uint32_t statusPeriodStart = 0;  // presentFrame
    uint32_t pacingTarget = 0;       // presentFrame (first frame), paceFrame: the time the next frame is due
    int64_t framesPresented = 0;     // presentFrame
    ScreenStats stats;               // presentFrame
};

extern ScreenState screen;

// The surfaces the output draws into; openScreen takes them, closeScreen gives them back.
ScreenSurfaces& screenSurfaces();

const ScreenStats& screenStats();
const std::string& statusText();
// A note the status line shows in place of the frame rate from its next refresh (within a
// second) until the note is cleared with an empty one.
void setStatusNote(const std::string& note);
bool outputUnavailable();
// Closes the screen if open and puts the output back to its program-start state.
void resetScreenState();

}  // namespace lv
