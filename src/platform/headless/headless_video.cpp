#include "platform/headless/headless_video.h"

#include <algorithm>
#include <cstring>

namespace lv {

bool HeadlessVideo::attempt(VideoOp op) {
    count(op);
    return !failing_[index(op)];
}

bool HeadlessVideo::create() {
    created_ = attempt(VideoOp::Create);
    return created_;
}

bool HeadlessVideo::openSecondVersion() {
    secondVersion_ = created_ && attempt(VideoOp::SecondVersion);
    return secondVersion_;
}

void HeadlessVideo::releaseSecondVersion() {
    count(VideoOp::ReleaseSecondVersion);
    secondVersion_ = false;
}

void HeadlessVideo::releaseFirstVersion() {
    count(VideoOp::ReleaseFirstVersion);
    created_ = false;
}

bool HeadlessVideo::takeDisplay() { return attempt(VideoOp::TakeDisplay); }

void HeadlessVideo::giveBackDisplay() { count(VideoOp::GiveBackDisplay); }

bool HeadlessVideo::setMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (!attempt(VideoOp::SetMode) || bitsPerPixel != 8 || width <= 0 || height <= 0) {
        return false;
    }
    width_ = width;
    height_ = height;
    modeSet_ = true;
    return true;
}

void HeadlessVideo::restoreMode() {
    count(VideoOp::RestoreMode);
    modeSet_ = false;
}

bool HeadlessVideo::createFlipChain(int32_t backBuffers, bool demandVideoMemory) {
    VideoOp op = !demandVideoMemory  ? VideoOp::FlipChainOneBack
                 : backBuffers >= 2 ? VideoOp::FlipChainTwoBackVideo
                                    : VideoOp::FlipChainOneBackVideo;
    if (!attempt(op) || !modeSet_) return false;
    pitch_ = width_ + pitchPadding_;
    // Surface memory is not cleared by the display: start it with a pattern, so that a
    // missing clear shows.
    front_.assign(static_cast<size_t>(pitch_) * static_cast<size_t>(height_), 0xCD);
    back_.assign(front_.size(), 0xCD);
    backBuffers_ = backBuffers;
    surface_ = true;
    return true;
}

bool HeadlessVideo::attachBackBuffer() {
    backBuffer_ = surface_ && attempt(VideoOp::BackBuffer);
    return backBuffer_;
}

void HeadlessVideo::releaseSurface() {
    count(VideoOp::ReleaseSurface);
    surface_ = false;
    backBuffer_ = false;
    paletteAttached_ = false;
}

bool HeadlessVideo::createPalette(const PaletteEntry* entries256) {
    if (!attempt(VideoOp::PaletteCreate)) return false;
    std::copy(entries256, entries256 + 256, entries_.begin());
    paletteObject_ = true;
    return true;
}

bool HeadlessVideo::attachPalette() {
    paletteAttached_ = paletteObject_ && surface_ && attempt(VideoOp::PaletteAttach);
    return paletteAttached_;
}

void HeadlessVideo::releasePalette() {
    count(VideoOp::ReleasePalette);
    paletteObject_ = false;
    paletteAttached_ = false;
}

void HeadlessVideo::setPaletteEntries(int32_t first, int32_t count_, const PaletteEntry* entries) {
    count(VideoOp::SetEntries);
    if (!paletteObject_ || first < 0 || count_ <= 0 || first + count_ > 256) return;
    std::copy(entries, entries + count_, entries_.begin() + first);
}

bool HeadlessVideo::lock(LockedSurface& out) {
    if (!backBuffer_ || !attempt(VideoOp::Lock)) return false;
    out = {back_.data(), pitch_, width_, height_};
    locked_ = true;
    return true;
}

void HeadlessVideo::unlock() {
    count(VideoOp::Unlock);
    locked_ = false;
}

bool HeadlessVideo::beginText(LockedSurface& out) {
    if (!backBuffer_ || locked_ || !attempt(VideoOp::TextContext)) return false;
    out = {back_.data(), pitch_, width_, height_};
    return true;
}

void HeadlessVideo::endText() {}

FlipResult HeadlessVideo::flip(bool announce) {
    count(VideoOp::Flip);
    FlipResult result = FlipResult::Ok;
    if (!flipResults_.empty()) {
        result = flipResults_.front();
        flipResults_.pop_front();
    }
    if (result != FlipResult::Ok || !surface_) return result;

    // With one back buffer the chain swaps; with two it rotates. Either way the display now
    // shows what was drawn, and the new back buffer holds an older frame.
    std::swap(front_, back_);
    for (size_t i = 0; i < 256; ++i) {
        const PaletteEntry& e = paletteAttached_ ? entries_[i] : PaletteEntry{};
        shownPalette_[3 * i] = e.red;
        shownPalette_[3 * i + 1] = e.green;
        shownPalette_[3 * i + 2] = e.blue;
    }
    if (!announce) return result;
    ++flipped_;
    if (keepFrames_) {
        RecordedFrame frame;
        frame.width = width_;
        frame.height = height_;
        frame.pixels.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
        for (int32_t y = 0; y < height_; ++y) {
            std::memcpy(frame.pixels.data() + static_cast<size_t>(y) * width_,
                        front_.data() + static_cast<size_t>(y) * pitch_, static_cast<size_t>(width_));
        }
        frame.palette = shownPalette_;
        frames_.push_back(std::move(frame));
    }
    notifyFlip({flipped_, width_, height_, front_.data(), pitch_, shownPalette_.data()});
    return result;
}

bool HeadlessVideo::restoreSurface() { return attempt(VideoOp::Restore); }

}  // namespace lv
