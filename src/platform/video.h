#pragma once
// The full-screen 8-bit video service: a palettized display mode with a flipping chain,
// a palette object, a lockable back buffer and a text context on it.
#include <cstdint>
#include <functional>
#include <utility>

namespace lv {

struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
};

enum class FlipResult { Ok, SurfaceLost, StillDrawing, Error };

// A view of a locked surface: rows are `pitch` bytes apart, `width` bytes of each are pixels.
struct LockedSurface {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A frame as the display showed it after a flip.
struct FlippedFrame {
    int64_t number = 0;  // 1 for the first flipped frame
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* pixels = nullptr;  // width bytes per row, rows `pitch` apart
    int32_t pitch = 0;
    const uint8_t* palette = nullptr;  // 768 bytes: red, green, blue per entry
};

using FlipObserver = std::function<void(const FlippedFrame&)>;

// The 8-bit full-screen display a run draws on. The screen output drives it through one run:
// acquire, setMode, createSurfaces, createPalette, then per frame lock/unlock, the text
// context, setPaletteEntries and flip; release at the end. Everything is called on the engine
// thread. A failed step leaves what earlier steps took in place: release gives it all back.
class VideoDevice {
public:
    virtual ~VideoDevice() = default;

    // Takes the display for a run, full screen and exclusively, so that the modes below can
    // be set. Called once at the start of a run. False when the display cannot be had (no
    // display, or another program holds it): the run goes on without video.
    virtual bool acquire() = 0;
    // Sets the screen to width x height at bitsPerPixel (always 8). Called after acquire.
    // False when the mode is not available: the run goes on without video.
    virtual bool setMode(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;
    // Creates the visible surface and `backBuffers` surfaces to draw into, flipped in turn.
    // `fastMemoryOnly` asks for surfaces in the display's own memory. Called after setMode,
    // asking for less after each failure. False when surfaces of this kind cannot be made;
    // nothing is left half-made.
    virtual bool createSurfaces(int32_t backBuffers, bool fastMemoryOnly) = 0;
    // Creates the 256-entry palette with these colours and attaches it to the surfaces.
    // Called after createSurfaces. False when the display cannot take a palette: the surfaces
    // stay usable, and setPaletteEntries is never called.
    virtual bool createPalette(const PaletteEntry* entries256) = 0;
    // Changes `count` palette entries from `first` on; shown from the next flip on.
    virtual void setPaletteEntries(int32_t first, int32_t count, const PaletteEntry* entries) = 0;
    // Gives back everything acquire and the later steps took: palette, surfaces, mode and the
    // display. Called at the end of a run and after a failed open; harmless when nothing was
    // taken.
    virtual void release() = 0;

    // Locks the back surface for drawing; `out` describes it. False when it cannot be locked
    // now (the frame is then skipped). Every successful lock is followed by one unlock.
    virtual bool lock(LockedSurface& out) = 0;
    virtual void unlock() = 0;
    // A drawing context on the back surface for text, described in `out`; not while locked.
    // False when none can be had (the text is then left out). Followed by one endText.
    virtual bool beginText(LockedSurface& out) = 0;
    virtual void endText() = 0;

    // Shows the back surface. `announce` false for a flip that shows no frame (the clear
    // after the mode is set): observers are not told of it. StillDrawing: try again at once.
    // SurfaceLost: the surfaces' memory was taken away (call restoreSurfaces; the frame is
    // lost). Error: the frame is lost.
    virtual FlipResult flip(bool announce = true) = 0;
    // Gets lost surfaces back. False when they are still unavailable; the next flip says so.
    virtual bool restoreSurfaces() = 0;

    // Shows or hides the mouse pointer over the display. Called at the start and end of a run.
    virtual void setCursorVisible(bool visible) = 0;

    // Called after every successful flip with what the display now shows.
    void setFlipObserver(FlipObserver observer) { observer_ = std::move(observer); }

protected:
    void notifyFlip(const FlippedFrame& frame) {
        if (observer_) observer_(frame);
    }

private:
    FlipObserver observer_;
};

}  // namespace lv
