#pragma once
// The surfaces the 8-bit output draws into, and the rules of the full-screen display they
// were made for: the display is taken, a mode set, a flipping chain of surfaces created
// (asking for less after each failure), a palette attached; a frame is drawn into the locked
// back surface, text through a drawing context, then flipped, which may report a surface
// still drawing (flip again) or lost (restore it; the frame is lost). The pixels themselves
// go to the platform's Display. Every step can be made to fail, so that the screen output's
// handling of each failure can be tried without a display that fails.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace lv {

class Display;

struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
};

// A view of a locked surface: rows are `pitch` bytes apart, `width` bytes of each are pixels.
struct LockedSurface {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
};

enum class FlipResult { Ok, SurfaceLost, StillDrawing, Error };

// The steps of the surfaces, each counted; the ones up to Restore can be made to fail.
enum class SurfaceStep : int32_t {
    Acquire,
    SetMode,
    SurfacesTwoBackFast,  // first attempt: two back surfaces in the display's memory
    SurfacesOneBackFast,  // second: one back surface in the display's memory
    SurfacesOneBack,      // third: one back surface anywhere
    Palette,
    Lock,
    TextContext,
    Restore,
    // Counted only:
    Flip,
    Unlock,
    SetEntries,
    Release,
    Count
};

// Engine-thread state of the screen output.
class ScreenSurfaces {
  public:
    // Takes `display` for a run. False when there is none (null). Called once at the start.
    bool acquire(Display* display);
    // Opens the display for width x height pictures. False when it cannot show them.
    bool setMode(int32_t width, int32_t height);
    // Makes the visible surface and `backBuffers` back surfaces (`fastMemoryOnly`: in the
    // display's own memory), pitch possibly wider than the mode, in place of any made before.
    // False when surfaces of this kind cannot be had; nothing is left half-made.
    bool createSurfaces(int32_t backBuffers, bool fastMemoryOnly);
    // Attaches a palette of these 256 colours. False when the display takes none: frames
    // then show in black, and setPaletteEntries changes nothing.
    bool createPalette(const PaletteEntry* entries256);
    // Changes `count` entries from `first` on; shown from the next flip on.
    void setPaletteEntries(int32_t first, int32_t count, const PaletteEntry* entries);
    // Gives back everything the steps above took and closes the display. Harmless when
    // nothing was taken.
    void release();

    // The back surface for drawing; false when it cannot be locked now (skip the frame).
    // Every successful lock is followed by one unlock.
    bool lock(LockedSurface& out);
    void unlock();
    // A drawing context on the back surface for text, not while locked; false when none can
    // be had (leave the text out). Followed by one endText.
    bool beginText(LockedSurface& out);
    void endText();

    // Shows the back surface; the new back surface holds an older frame. `announce` false
    // for the clear after the mode is set, which shows no frame: the display is not given
    // it. StillDrawing: flip again. SurfaceLost: the frame is lost, restore the surfaces.
    // Error: the frame is lost (the display went away).
    FlipResult flip(bool announce = true);
    // Gets lost surfaces back. False when they are still unavailable; the next flip says so.
    bool restore();

    // What the surfaces hold now: the front one was shown last.
    const uint8_t* frontPixels() const { return front_.data(); }
    const uint8_t* backPixels() const { return back_.data(); }
    int32_t pitch() const { return pitch_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t backBufferCount() const { return backBuffers_; }
    bool acquired() const { return display_ != nullptr; }
    bool modeSet() const { return modeSet_; }
    // True from a palette made until release: palette changes reach the display.
    bool hasPalette() const { return palette_; }
    // The colours of the frame shown last: red, green, blue per entry.
    const std::array<uint8_t, 768>& shownPalette() const { return shownPalette_; }

    // Failures to try the screen output's handling with.
    void failOn(SurfaceStep step, bool fail = true) { failing_[index(step)] = fail; }
    void queueFlipResult(FlipResult result) { flipResults_.push_back(result); }
    void setPitchPadding(int32_t bytes) { pitchPadding_ = bytes; }
    int32_t calls(SurfaceStep step) const { return calls_[index(step)]; }

  private:
    static size_t index(SurfaceStep step) { return static_cast<size_t>(step); }
    bool attempt(SurfaceStep step);
    void count(SurfaceStep step) { ++calls_[index(step)]; }
    void setColours(int32_t first, int32_t count);

    std::array<bool, static_cast<size_t>(SurfaceStep::Count)> failing_{};
    std::array<int32_t, static_cast<size_t>(SurfaceStep::Count)> calls_{};
    std::deque<FlipResult> flipResults_;
    int32_t pitchPadding_ = 0;

    Display* display_ = nullptr;
    bool modeSet_ = false;
    bool surface_ = false;
    bool palette_ = false;
    bool locked_ = false;
    bool lost_ = false;
    int32_t backBuffers_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t pitch_ = 0;
    std::vector<uint8_t> front_;
    std::vector<uint8_t> back_;
    std::array<PaletteEntry, 256> entries_{};
    std::array<uint8_t, 768> colours_{};  // the palette as the display takes it (black: none)
    std::array<uint8_t, 768> shownPalette_{};
};

}  // namespace lv
