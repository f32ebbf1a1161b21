/*
 * Keeps the display in memory as two byte buffers and a palette, opened by acquire, setMode,
 * createSurfaces and createPalette, each of which refuses until the step before it has succeeded.
 * Each counted step goes through attempt, so a test's failOn makes it fail while calls() still
 * counts it. Drawing goes to the back buffer through lock or beginText. flip swaps the buffers,
 * copies the palette into the shown copy and, when announced, records the frame and passes it to
 * notifyFlip. release clears the step flags, so the open path must run again.
 */
#include "platform/headless/headless_video.h"

#include <algorithm>
#include <cstring>

namespace lv {

// Counts before looking at failing_, so a failed attempt also shows in calls().
bool HeadlessVideo::attempt(VideoOp op) {
    count(op);
    return !failing_[index(op)];
}

bool HeadlessVideo::acquire() {
    acquired_ = attempt(VideoOp::Acquire);
    return acquired_;
}

bool HeadlessVideo::setMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
    // When not acquired this returns before attempt, so SetMode is not counted; a refused depth or
    // size is counted, since attempt runs first.
    if (!acquired_ || !attempt(VideoOp::SetMode) || bitsPerPixel != 8 || width <= 0 || height <= 0) {
        return false;
    }
    width_ = width;
    height_ = height;
    modeSet_ = true;
    return true;
}

bool HeadlessVideo::createSurfaces(int32_t backBuffers, bool fastMemoryOnly) {
    // With fastMemoryOnly false this is the third attempt; with it true, 2 or more back buffers
    // pick the first and fewer pick the second. The attempt is counted even when no mode is set.
    VideoOp op = !fastMemoryOnly    ? VideoOp::SurfacesOneBack
                 : backBuffers >= 2 ? VideoOp::SurfacesTwoBackFast
                                    : VideoOp::SurfacesOneBackFast;
    if (!attempt(op) || !modeSet_) return false;
    // E.g. width 640 with padding 8 gives a pitch of 648 and buffers of 648 × 480 bytes.
    pitch_ = width_ + pitchPadding_;
    // Surface memory is not cleared by the display: start it with a pattern, so that a
    // missing clear shows.
    front_.assign(static_cast<size_t>(pitch_) * static_cast<size_t>(height_), 0xCD);
    back_.assign(front_.size(), 0xCD);
    backBuffers_ = backBuffers;
    surface_ = true;
    return true;
}

bool HeadlessVideo::createPalette(const PaletteEntry* entries256) {
    if (!surface_ || !attempt(VideoOp::Palette)) return false;
    std::copy(entries256, entries256 + 256, entries_.begin());
    palette_ = true;
    return true;
}

void HeadlessVideo::setPaletteEntries(int32_t first, int32_t count_, const PaletteEntry* entries) {
    count(VideoOp::SetEntries);
    // Always counted, and a range past the table is dropped whole: first 250 with count 10 reaches
    // 260 and copies nothing. The shown palette changes only at the next flip.
    if (!palette_ || first < 0 || count_ <= 0 || first + count_ > 256) return;
    std::copy(entries, entries + count_, entries_.begin() + first);
}

void HeadlessVideo::release() {
    count(VideoOp::Release);
    acquired_ = false;
    modeSet_ = false;
    surface_ = false;
    palette_ = false;
}

bool HeadlessVideo::lock(LockedSurface& out) {
    if (!surface_ || !attempt(VideoOp::Lock)) return false;
    out = {back_.data(), pitch_, width_, height_};
    locked_ = true;
    return true;
}

void HeadlessVideo::unlock() {
    count(VideoOp::Unlock);
    locked_ = false;
}

bool HeadlessVideo::beginText(LockedSurface& out) {
    // Refused while a lock is held; it hands out the back buffer without setting locked_.
    if (!surface_ || locked_ || !attempt(VideoOp::TextContext)) return false;
    out = {back_.data(), pitch_, width_, height_};
    return true;
}

void HeadlessVideo::endText() {}

FlipResult HeadlessVideo::flip(bool announce) {
    count(VideoOp::Flip);
    FlipResult result = FlipResult::Ok;
    // Each flip uses up one queued result, even a flip that fails or has no surface.
    if (!flipResults_.empty()) {
        result = flipResults_.front();
        flipResults_.pop_front();
    }
    if (result != FlipResult::Ok || !surface_) return result;

    // With one back buffer the chain swaps; with two it rotates. Either way the display now
    // shows what was drawn, and the new back buffer holds an older frame.
    std::swap(front_, back_);
    for (size_t i = 0; i < 256; ++i) {
        const PaletteEntry& e = palette_ ? entries_[i] : PaletteEntry{};
        shownPalette_[3 * i] = e.red;
        shownPalette_[3 * i + 1] = e.green;
        shownPalette_[3 * i + 2] = e.blue;
    }
    // An unannounced flip still swaps and updates the shown palette, but is not numbered, recorded
    // or notified.
    if (!announce) return result;
    ++flipped_;
    if (keepFrames_) {
        RecordedFrame frame;
        frame.width = width_;
        frame.height = height_;
        frame.pixels.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
        for (int32_t y = 0; y < height_; ++y) {
            // Copies row by row, so the pitch padding is left out of the recorded frame.
            std::memcpy(frame.pixels.data() + static_cast<size_t>(y) * width_,
                        front_.data() + static_cast<size_t>(y) * pitch_, static_cast<size_t>(width_));
        }
        frame.palette = shownPalette_;
        frames_.push_back(std::move(frame));
    }
    notifyFlip({flipped_, width_, height_, front_.data(), pitch_, shownPalette_.data()});
    return result;
}

bool HeadlessVideo::restoreSurfaces() { return attempt(VideoOp::Restore); }

}  // namespace lv
