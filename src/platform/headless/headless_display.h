#pragma once
#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace lv {

// A display with no screen: every picture is shown at once into memory. Pictures are counted,
// the last RGB one is kept, and the display can be made to refuse opens or to report itself
// lost or closed.
class HeadlessDisplay : public Display {
  public:
    bool open(int32_t width, int32_t height) override;
    void close() override;
    DisplayState present(const uint8_t* pixels, int32_t pitch, const uint8_t* palette) override;
    DisplayState presentRgb(const uint8_t* rgb) override;
    DisplayState state() override { return open_ ? reported_ : DisplayState::Closed; }
    void setPointerVisible(bool visible) override { pointerVisible_ = visible; }

    // Test and tool controls.
    void failOpen(bool fail = true) { failOpen_ = fail; }
    void failNextOpen() { failNextOpen_ = true; }
    // What the display reports from now on while open (Shown: back to normal).
    void report(DisplayState state) { reported_ = state; }

    bool isOpen() const { return open_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t openCalls() const { return openCalls_; }
    bool pointerVisible() const { return pointerVisible_; }
    // Pictures shown since the display was made, of each kind.
    int64_t presentedFrames() const { return presented_; }
    int64_t presentedRgbFrames() const { return presentedRgb_; }
    // The last RGB picture shown (width x height x 3 bytes; empty before the first). It
    // outlives a close.
    const std::vector<uint8_t>& lastRgbFrame() const { return lastRgb_; }

  private:
    bool open_ = false;
    bool failOpen_ = false;
    bool failNextOpen_ = false;
    DisplayState reported_ = DisplayState::Shown;
    bool pointerVisible_ = true;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t openCalls_ = 0;
    int64_t presented_ = 0;
    int64_t presentedRgb_ = 0;
    std::vector<uint8_t> lastRgb_;
};

}  // namespace lv
