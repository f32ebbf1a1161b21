/*
 * Drives the 8-bit screen output. openScreen sizes the screen and buffer from the settings, takes
 * the display through ScreenSurfaces step by step and shows one cleared frame. presentFrame then
 * copies each image into the locked back surface, adds the status line, uploads any palette range
 * queued by setPaletteRange, paces and flips. With the 3D setting on, open, close, present and
 * palette calls go to the 3D renderer instead, and a failed 3D open turns the setting off so the
 * 8-bit path runs. All state lives in the screen and surfaces globals, which resetScreenState puts
 * back to their defaults.
 */
#include "output/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/engine_state.h"
#include "core/settings.h"
#include "output/pacing.h"
#include "output/renderer3d.h"
#include "output/status_line.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/display.h"
#include "resources/resource_state.h"

namespace lv {

ScreenState screen;

namespace {
ScreenSurfaces surfaces;
}

ScreenSurfaces& screenSurfaces() { return surfaces; }

namespace {

constexpr const char* kStatusStart = "Lumivex98 0.6a - *** fps";

uint32_t now() { return platform().clock->nowMs(); }

// The buffer never exceeds the screen on either axis: a 640x480 buffer setting on a 320x200 mode
// gives 320x200. With lockBufferToScreen the buffer is exactly the screen size.
void computeSizes() {
    const ModeSize screenSize = modeSize(settings.videoMode);
    geometry.screenWidth = screenSize.width;
    geometry.screenHeight = screenSize.height;
    if (settings.lockBufferToScreen) {
        geometry.bufferWidth = geometry.screenWidth;
        geometry.bufferHeight = geometry.screenHeight;
        return;
    }
    const ModeSize bufferSize = modeSize(settings.bufferSize);
    geometry.bufferWidth = std::min(bufferSize.width, geometry.screenWidth);
    geometry.bufferHeight = std::min(bufferSize.height, geometry.screenHeight);
}

// Zeroes screenWidth bytes of each row; pitch padding past that is left as it is.
void clearSurface(const LockedSurface& surface) {
    for (int32_t y = 0; y < geometry.screenHeight; ++y) {
        std::memset(surface.pixels + static_cast<size_t>(y) * surface.pitch, 0,
                    static_cast<size_t>(geometry.screenWidth));
    }
}

// Gives back whatever the open had taken, destroys the main window when there is a message
// handler, and marks the output unavailable so presents skip drawing.
bool failOpen() {
    closeScreen();
    if (platform().messages != nullptr) platform().messages->destroyMainWindow();
    screen.unavailable = true;
    return false;
}

// Creates the surfaces, asking for less each time: two back surfaces in the display's memory,
// then one, then one anywhere.
bool createSurfaces() {
    return surfaces.createSurfaces(2, true) || surfaces.createSurfaces(1, true) || surfaces.createSurfaces(1, false);
}

void copyOutputPalette(int32_t first, int32_t last) {
    const uint8_t* colours = resources.outputPalette;
    for (int32_t i = first; i <= last; ++i) {
        screen.entries[i] = {colours[3 * i], colours[3 * i + 1], colours[3 * i + 2], 0};
    }
}

void copyImage(const LockedSurface& surface, const uint8_t* image, bool flipVertical) {
    const int32_t bw = geometry.bufferWidth;
    const int32_t bh = geometry.bufferHeight;
    // When the image is not flipped and the surface pitch equals the buffer width, the whole image
    // goes in with one copy at the surface start.
    if (!flipVertical && surface.pitch == bw) {
        std::memcpy(surface.pixels, image, static_cast<size_t>(bw) * static_cast<size_t>(bh));
        ++screen.stats.blockCopies;
        return;
    }
    // Otherwise the image is centred: a 320x200 buffer on a 640x480 screen with pitch 640 starts
    // at (480-200)*640/2 = 89600 bytes, which is row 140, plus column (640-320)/2 = 160.
    uint8_t* dest = surface.pixels +
                    (static_cast<int64_t>(geometry.screenHeight - bh) * surface.pitch) / 2 +
                    (geometry.screenWidth - bw) / 2;
    const uint8_t* source = image;
    int64_t step = bw;
    // Flipped, the copy starts from the last image row and walks backwards, so the image's bottom
    // row lands at the top.
    if (flipVertical) {
        source = image + static_cast<size_t>(bh - 1) * bw;
        step = -step;
    }
    for (int32_t row = 0; row < bh; ++row) {
        std::memcpy(dest, source, static_cast<size_t>(bw));
        dest += surface.pitch;
        source += step;
    }
    ++screen.stats.rowCopies;
}

// Refreshes at most once a second. The rate is frames in the period times 1000 over the
// milliseconds elapsed, so 45 frames in 1500 ms shows 30 fps. Unsigned subtraction keeps elapsed
// right across a clock wrap.
void refreshStatusText() {
    uint32_t t = now();
    uint32_t elapsed = t - screen.statusPeriodStart;
    if (elapsed < 1000) return;
    char text[128];
    if (!screen.statusNote.empty()) {
        std::snprintf(text, sizeof text, "%s", screen.statusNote.c_str());
    } else {
        std::snprintf(text, sizeof text, "Lumivex98 0.6a - %3d fps: F%2d W%3d D%2d PE%d",
                      static_cast<int32_t>((static_cast<int64_t>(screen.statusFrameCount) * 1000) / elapsed),
                      engine.statusFlame, engine.statusWave, engine.statusDisplay, screen.pendingLast);
    }
    // Keeps at most 63 characters of the formatted text.
    screen.statusText.assign(text, std::strlen(text) > 63 ? 63 : std::strlen(text));
    screen.statusFrameCount = 0;
    screen.statusPeriodStart = t;
}

void drawStatusLine() {
    refreshStatusText();
    LockedSurface context;
    // When no drawing context can be had, the status line is left out of this frame.
    if (!surfaces.beginText(context)) return;
    // Colours are matched against shown, the palette the display holds, not the one queued.
    drawStatusText(context, screen.statusText.c_str(), screen.shown);
    surfaces.endText();
}

void uploadPendingPalette() {
    if (screen.pendingLast < 0) return;
    // Without a palette the queue is still dropped and shown stays as it was.
    if (surfaces.hasPalette()) {
        int32_t count = screen.pendingLast - screen.pendingFirst + 1;
        surfaces.setPaletteEntries(screen.pendingFirst, count, screen.entries + screen.pendingFirst);
        std::memcpy(screen.shown + screen.pendingFirst, screen.entries + screen.pendingFirst,
                    sizeof(PaletteEntry) * static_cast<size_t>(count));
        ++screen.stats.paletteUploads;
    }
    screen.pendingLast = -1;
}

// Flips again while the surfaces report StillDrawing. A lost surface is restored once and the
// frame dropped. Ok and Error return directly.
void flipFrame(bool announce) {
    for (;;) {
        FlipResult result = surfaces.flip(announce);
        if (result == FlipResult::StillDrawing) continue;
        if (result == FlipResult::SurfaceLost) surfaces.restore();
        return;
    }
}

}  // namespace

bool openScreen() {
    if (settings.use3dRenderer) {
        // The 3D view takes over every operation of the output while it is open.
        if (open3dRenderer()) {
            screen.unavailable = false;
            return true;
        }
        // A failed 3D open falls back to the 8-bit output for the rest of the run.
        settings.use3dRenderer = false;
    }
    screen.unavailable = false;
    // With no video the output counts as available, but nothing is opened.
    if (settings.noVideo) return true;
    computeSizes();

    ScreenSurfaces& v = surfaces;
    if (!v.acquire(platform().display)) return failOpen();
    if (!v.setMode(geometry.screenWidth, geometry.screenHeight) || !createSurfaces()) return failOpen();

    // Without a palette the surfaces still show frames, in whatever colours the display has.
    copyOutputPalette(0, 255);
    if (!v.createPalette(screen.entries)) return false;
    // shown mirrors the palette just attached, so the status colours match from the first frame.
    std::memcpy(screen.shown, screen.entries, sizeof screen.shown);

    LockedSurface surface;
    // This first frame is cleared and flipped without announce, so the display is not given it.
    if (v.lock(surface)) {
        clearSurface(surface);
        v.unlock();
        flipFrame(false);
    }
    return true;
}

void closeScreen() {
    if (settings.use3dRenderer) {
        close3dRenderer();
        return;
    }
    surfaces.release();
}

void presentFrame(const uint8_t* image, bool flipVertical) {
    ++screen.framesPresented;
    if (settings.use3dRenderer) {
        present3dFrame(image, flipVertical);
        return;
    }
    // A statusFrameCount of -1 marks the first present, which starts the status period, sets the
    // pacing target and puts up the starting status text.
    if (screen.statusFrameCount < 0) {
        screen.statusPeriodStart = screen.pacingTarget = now();
        screen.statusFrameCount = 0;
        screen.statusText = kStatusStart;
    }
    ++screen.statusFrameCount;
    // Frames are counted for the status rate even when nothing is drawn.
    if (settings.noVideo || screen.unavailable) return;

    LockedSurface surface;
    // A failed lock skips the whole frame: no status line, palette upload, pacing or flip.
    if (!surfaces.lock(surface)) return;
    // When the buffer and screen differ, the border around the centred image is cleared every
    // frame, because the back surface holds an older frame.
    if (geometry.bufferWidth != geometry.screenWidth || geometry.bufferHeight != geometry.screenHeight) {
        clearSurface(surface);
        ++screen.stats.surfaceClears;
    }
    copyImage(surface, image, flipVertical);
    surfaces.unlock();

    if (settings.textOnScreen) drawStatusLine();
    // Queued colours go up after drawing and before the flip, so they are shown with this frame.
    uploadPendingPalette();
    paceFrame(screen.pacingTarget);
    flipFrame(true);
}

void setPaletteRange(int32_t first, int32_t last) {
    if (settings.use3dRenderer) {
        set3dPaletteRange(first, last);
        return;
    }
    // Entries are copied now but reach the display only at the next presentFrame. A second call
    // before then replaces the queued range, so only that range is uploaded.
    copyOutputPalette(first, last);
    screen.pendingFirst = first;
    screen.pendingLast = last;
}

int64_t presentedFrameCount() { return screen.framesPresented; }
const ScreenStats& screenStats() { return screen.stats; }
const std::string& statusText() { return screen.statusText; }
void setStatusNote(const std::string& note) { screen.statusNote = note; }
bool outputUnavailable() { return screen.unavailable; }

void resetScreenState() {
    closeScreen();
    // closeScreen runs before the reset, while settings.use3dRenderer still picks which output to
    // close.
    screen = ScreenState{};
    surfaces = ScreenSurfaces{};
}

}  // namespace lv
