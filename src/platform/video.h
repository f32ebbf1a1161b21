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

class VideoDevice {
public:
    virtual ~VideoDevice() = default;

    virtual bool create() = 0;             // the video object, first version
    virtual bool openSecondVersion() = 0;  // the interface everything else goes through
    virtual void releaseSecondVersion() = 0;
    virtual void releaseFirstVersion() = 0;

    virtual bool takeDisplay() = 0;       // exclusive full-screen cooperation with the main window
    virtual void giveBackDisplay() = 0;   // normal cooperation again (first version)
    virtual bool setMode(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;
    virtual void restoreMode() = 0;

    virtual bool createFlipChain(int32_t backBuffers, bool demandVideoMemory) = 0;
    virtual bool attachBackBuffer() = 0;
    virtual void releaseSurface() = 0;  // the primary surface; its back buffers go with it

    virtual bool createPalette(const PaletteEntry* entries256) = 0;
    virtual bool attachPalette() = 0;
    virtual void releasePalette() = 0;
    virtual void setPaletteEntries(int32_t first, int32_t count, const PaletteEntry* entries) = 0;

    virtual bool lock(LockedSurface& out) = 0;
    virtual void unlock() = 0;
    // A drawing context on the back buffer: the caller draws its text into `out`.
    virtual bool beginText(LockedSurface& out) = 0;
    virtual void endText() = 0;

    // Shows the back buffer. `announce` false for a flip that shows no frame (the clear
    // after the mode is set): observers are not told of it.
    virtual FlipResult flip(bool announce = true) = 0;
    virtual bool restoreSurface() = 0;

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
