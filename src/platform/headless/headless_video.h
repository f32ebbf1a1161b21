#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/video.h"

namespace lv {

// Operations of the video service that can be made to fail, and that are counted.
enum class VideoOp : int32_t {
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

struct RecordedFrame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // width x height
    std::array<uint8_t, 768> palette{};
};

// An in-memory display. Surfaces may have a pitch wider than the mode, every operation of
// the open path can be made to fail, and flips can be made to report a lost surface or a
// surface still drawing.
class HeadlessVideo : public VideoDevice {
public:
    bool acquire() override;
    bool setMode(int32_t width, int32_t height, int32_t bitsPerPixel) override;
    bool createSurfaces(int32_t backBuffers, bool fastMemoryOnly) override;
    bool createPalette(const PaletteEntry* entries256) override;
    void setPaletteEntries(int32_t first, int32_t count, const PaletteEntry* entries) override;
    void release() override;
    bool lock(LockedSurface& out) override;
    void unlock() override;
    bool beginText(LockedSurface& out) override;
    void endText() override;
    FlipResult flip(bool announce = true) override;
    bool restoreSurfaces() override;
    void setCursorVisible(bool visible) override { cursorVisible_ = visible; }

    // Test and tool controls.
    void setPitchPadding(int32_t bytes) { pitchPadding_ = bytes; }
    void failOn(VideoOp op, bool fail = true) { failing_[index(op)] = fail; }
    void queueFlipResult(FlipResult result) { flipResults_.push_back(result); }
    int32_t calls(VideoOp op) const { return calls_[index(op)]; }
    void setKeepFrames(bool keep) { keepFrames_ = keep; }
    const std::vector<RecordedFrame>& frames() const { return frames_; }
    int64_t flippedFrames() const { return flipped_; }
    bool cursorVisible() const { return cursorVisible_; }
    int32_t backBufferCount() const { return backBuffers_; }
    bool modeSet() const { return modeSet_; }
    bool acquired() const { return acquired_; }

    // What the display shows now.
    const uint8_t* frontPixels() const { return front_.data(); }
    const uint8_t* backPixels() const { return back_.data(); }
    int32_t pitch() const { return pitch_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    const std::array<uint8_t, 768>& shownPalette() const { return shownPalette_; }

private:
    static size_t index(VideoOp op) { return static_cast<size_t>(op); }
    bool attempt(VideoOp op);
    void count(VideoOp op) { ++calls_[index(op)]; }

    std::array<bool, static_cast<size_t>(VideoOp::Count)> failing_{};
    std::array<int32_t, static_cast<size_t>(VideoOp::Count)> calls_{};
    std::deque<FlipResult> flipResults_;

    bool acquired_ = false;
    bool modeSet_ = false;
    bool surface_ = false;
    bool palette_ = false;
    bool locked_ = false;
    bool cursorVisible_ = true;
    int32_t backBuffers_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t pitch_ = 0;
    int32_t pitchPadding_ = 0;
    std::vector<uint8_t> front_;
    std::vector<uint8_t> back_;
    std::array<PaletteEntry, 256> entries_{};
    std::array<uint8_t, 768> shownPalette_{};

    int64_t flipped_ = 0;
    bool keepFrames_ = false;
    std::vector<RecordedFrame> frames_;
};

}  // namespace lv
