/*
 * Shows 8-bit and RGB pictures on the page's canvas by converting each into an RGBA buffer sized
 * at open and passing it to the page's display object. present maps every pixel through a
 * 256-colour table built from the 768-byte palette, and presentRgb adds an opaque alpha. Both then
 * show the buffer, number the frame and notify observers. show also hands the browser an animation
 * frame when none has been awaited for more than kMaxBusyMs.
 */
#include "platform/web/web_display.h"

#include <emscripten.h>

#include <cstring>

#include "platform/web/frame_wait.h"

namespace {

// clang-format off
EM_JS(int, lumiCanvasOpen, (int width, int height), {
    return Module.lumi.display.open(width, height) ? 1 : 0;
});
EM_JS(void, lumiCanvasClose, (), { Module.lumi.display.close(); });
EM_JS(void, lumiCanvasShow, (const uint32_t* rgba, int width, int height), {
    Module.lumi.display.show(HEAPU8.subarray(rgba, rgba + width * height * 4));
});
EM_JS(void, lumiCanvasPointer, (int visible), { Module.lumi.display.pointer(visible !== 0); });
// clang-format on

// A pixel as the canvas holds it in memory: red, green, blue, alpha bytes in that order.
uint32_t rgbaPixel(uint8_t red, uint8_t green, uint8_t blue) {
    // WebAssembly stores the low byte first, so in memory the pixel reads red, green, blue, then
    // alpha 255.
    return static_cast<uint32_t>(red) | (static_cast<uint32_t>(green) << 8) | (static_cast<uint32_t>(blue) << 16) |
           0xFF000000u;
}

}  // namespace

namespace lv {

bool WebDisplay::open(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || lumiCanvasOpen(width, height) == 0) {
        open_ = false;
        return false;
    }
    width_ = width;
    height_ = height;
    // The buffer starts black and is shown at once, so the canvas is cleared before the first
    // frame.
    rgba_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), rgbaPixel(0, 0, 0));
    open_ = true;
    show();
    return true;
}

void WebDisplay::close() {
    if (!open_) return;
    open_ = false;
    lumiCanvasClose();
}

DisplayState WebDisplay::present(const uint8_t* pixels, int32_t pitch, const uint8_t* palette) {
    if (!open_) return DisplayState::Closed;
    uint32_t colours[256];
    // The palette is converted once per frame (256 entries) rather than once per pixel; each pixel
    // byte then indexes this table.
    for (int32_t i = 0; i < 256; ++i) colours[i] = rgbaPixel(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    uint32_t* out = rgba_.data();
    for (int32_t y = 0; y < height_; ++y) {
        // Rows are pitch bytes apart, but only width_ bytes of each are read, so any row padding
        // in the source is skipped.
        const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        for (int32_t x = 0; x < width_; ++x) *out++ = colours[row[x]];
    }
    show();
    notify(PresentedFrame{++presented_, width_, height_, pixels, pitch, palette});
    return DisplayState::Shown;
}

DisplayState WebDisplay::presentRgb(const uint8_t* rgb) {
    if (!open_) return DisplayState::Closed;
    const size_t count = rgba_.size();
    for (size_t i = 0; i < count; ++i, rgb += 3) rgba_[i] = rgbaPixel(rgb[0], rgb[1], rgb[2]);
    show();
    // rgb has advanced 3 bytes per pixel, so subtracting count * 3 gives observers the start of
    // the frame.
    notify(PresentedRgbFrame{++presentedRgb_, width_, height_, rgb - count * 3});
    return DisplayState::Shown;
}

void WebDisplay::show() {
    lumiCanvasShow(rgba_.data(), width_, height_);
    // Example: if the last awaited frame came 25 ms ago, which exceeds the 20 ms limit, this waits
    // for the next animation frame before returning.
    if (emscripten_get_now() - lastAnimationFrameMs() > kMaxBusyMs) waitForAnimationFrame();
}

void WebDisplay::setPointerVisible(bool visible) { lumiCanvasPointer(visible ? 1 : 0); }

}  // namespace lv
