#pragma once
#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace lv {

// The page's canvas. Its pixels are the picture's (the page scales the canvas to the largest
// 4:3 box its stage holds); 8-bit pictures go through their palette into RGBA here, RGB
// pictures of the 3D view gain their alpha. A run slower than its schedule never sleeps
// between frames: a present waits for the browser's animation frame when none came for
// kMaxBusyMs, so the page stays responsive and its pictures are shown.
class WebDisplay : public Display {
public:
    bool open(int32_t width, int32_t height) override;
    void close() override;
    DisplayState present(const uint8_t* pixels, int32_t pitch, const uint8_t* palette) override;
    DisplayState presentRgb(const uint8_t* rgb) override;
    DisplayState state() override { return open_ ? DisplayState::Shown : DisplayState::Closed; }
    void setPointerVisible(bool visible) override;

    static constexpr double kMaxBusyMs = 20.0;

private:
    void show();

    bool open_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint32_t> rgba_;  // the canvas's pixels, made at open
    int64_t presented_ = 0;
    int64_t presentedRgb_ = 0;
};

}  // namespace lv
