#pragma once
// The display a run shows its pictures on: one picture at a time, either 8-bit with a
// 256-colour palette (the visualizer's own output) or RGB (the 3D view).
#include <cstdint>
#include <functional>
#include <utility>

namespace lv {

// An 8-bit picture as the display showed it.
struct PresentedFrame {
    int64_t number = 0;  // 1 for the first 8-bit picture shown by this display
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* pixels = nullptr;  // width bytes per row, rows `pitch` apart
    int32_t pitch = 0;
    const uint8_t* palette = nullptr;  // 768 bytes: red, green, blue per entry
};

// An RGB picture as the display showed it.
struct PresentedRgbFrame {
    int64_t number = 0;  // 1 for the first RGB picture shown by this display
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* rgb = nullptr;  // width x height pixels of red, green, blue; rows 3 x width apart
};

// Told of every picture the display showed, while the call that showed it runs; the
// pointers are good only during the call.
struct FrameObserver {
    std::function<void(const PresentedFrame&)> indexed;
    std::function<void(const PresentedRgbFrame&)> rgb;
};

// What became of a picture handed to the display, and what the display can do now.
enum class DisplayState {
    Shown,  // the picture is on the display (as a state: pictures can be shown)
    Lost,   // it could not be shown now (minimised, the device was reset...); a later one may be
    Closed  // the window went away: nothing will be shown until the display is opened again
};

// What happened to the main window while a picture is shown on it.
enum class WindowChange : int32_t { Move, Resize, Activate, Deactivate };

// Everything is called on the engine thread.
class Display {
  public:
    virtual ~Display() = default;

    // Called at the start of a run. Takes the window (full screen, or a large window) for
    // pictures of width x height, shown at 4:3 whatever their own proportions, letterboxed,
    // and shows black. Opening an open display with another size changes the size. False
    // when there is no display to be had (none, refused, or a size it cannot show): nothing
    // is held then.
    virtual bool open(int32_t width, int32_t height) = 0;

    // Called at the end of a run. Gives the window back as it was before open. Harmless
    // when the display is not open.
    virtual void close() = 0;

    // Shows an 8-bit picture of the open size: `pitch` bytes between rows, each index
    // showing its colour of `palette` (768 bytes: red, green, blue per entry). Returns Shown
    // (and the observer is told) or why not: Lost or Closed, as `state` says. Not open:
    // Closed.
    virtual DisplayState present(const uint8_t* pixels, int32_t pitch, const uint8_t* palette) = 0;

    // Shows an RGB picture of the open size (rows of 3 x width bytes). Returns as present.
    virtual DisplayState presentRgb(const uint8_t* rgb) = 0;

    // Whether a picture could be shown now: Shown when it could, Lost when not at the
    // moment, Closed when the display is not open or its window went away.
    virtual DisplayState state() = 0;

    // Shows or hides the mouse pointer over the display. Called at the start and the end of a
    // run; works whether or not the display is open.
    virtual void setPointerVisible(bool visible) = 0;

    // The observer told of every picture shown from now on.
    void setFrameObserver(FrameObserver observer) { observer_ = std::move(observer); }

  protected:
    void notify(const PresentedFrame& frame) {
        if (observer_.indexed) observer_.indexed(frame);
    }
    void notify(const PresentedRgbFrame& frame) {
        if (observer_.rgb) observer_.rgb(frame);
    }

  private:
    FrameObserver observer_;
};

}  // namespace lv
