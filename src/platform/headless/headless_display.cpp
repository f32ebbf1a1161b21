/*
 * Takes pictures into memory instead of onto a screen. open() records the size, and both present
 * calls pass a picture on only while state() is Shown. Each kind of picture is counted separately.
 */
#include "platform/headless/headless_display.h"

#include <new>

namespace lv {

bool HeadlessDisplay::open(int32_t width, int32_t height) {
    ++openCalls_;
    // failNextOpen refuses a single open. It is cleared on every open, even one that failOpen or a
    // bad size also refuses.
    const bool refused = failOpen_ || failNextOpen_;
    failNextOpen_ = false;
    if (refused || width <= 0 || height <= 0) return false;
    try {
        // Reserved now, so that no RGB present allocates.
        lastRgb_.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    width_ = width;
    height_ = height;
    open_ = true;
    return true;
}

void HeadlessDisplay::close() {
    open_ = false;
}

DisplayState HeadlessDisplay::present(const uint8_t* pixels, int32_t pitch, const uint8_t* palette) {
    const DisplayState now = state();
    // When the display is lost or closed, the picture is dropped uncounted and the caller gets
    // that state back.
    if (now != DisplayState::Shown) return now;
    ++presented_;
    notify(PresentedFrame{presented_, width_, height_, pixels, pitch, palette});
    return DisplayState::Shown;
}

DisplayState HeadlessDisplay::presentRgb(const uint8_t* rgb) {
    const DisplayState now = state();
    if (now != DisplayState::Shown) return now;
    // The RGB picture is copied at width x height x 3 bytes, using the size given to open. An
    // 8-bit picture is only passed on and not kept.
    lastRgb_.assign(rgb, rgb + static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
    ++presentedRgb_;
    notify(PresentedRgbFrame{presentedRgb_, width_, height_, rgb});
    return DisplayState::Shown;
}

}  // namespace lv
