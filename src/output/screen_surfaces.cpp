/*
 * Implements ScreenSurfaces over the platform's Display, with two byte vectors as the front and
 * back surfaces. The open steps set flags (display_, modeSet_, surface_, palette_) that each later
 * step checks before doing any work. Every step goes through attempt or count, so calls are
 * tallied per step, and steps marked with failOn fail before doing anything. flip hands the back
 * surface and the 768-byte colour table to the display, then swaps the vectors; queued flip
 * results are returned ahead of the real outcome.
 */
#include "output/screen_surfaces.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/display.h"

namespace lv {

namespace {

// Swapping with an empty vector frees the capacity, which clear would keep.
void releaseMemory(std::vector<uint8_t>& bytes) { std::vector<uint8_t>().swap(bytes); }

}  // namespace

// The call is counted even when the step is set to fail.
bool ScreenSurfaces::attempt(SurfaceStep step) {
    count(step);
    return !failing_[index(step)];
}

bool ScreenSurfaces::acquire(Display* display) {
    // The attempt is counted before the null check, so a null display still adds a call.
    if (!attempt(SurfaceStep::Acquire) || display == nullptr) return false;
    display_ = display;
    return true;
}

bool ScreenSurfaces::setMode(int32_t width, int32_t height) {
    if (display_ == nullptr || !attempt(SurfaceStep::SetMode) || width <= 0 || height <= 0) return false;
    if (!display_->open(width, height)) return false;
    width_ = width;
    height_ = height;
    modeSet_ = true;
    return true;
}

bool ScreenSurfaces::createSurfaces(int32_t backBuffers, bool fastMemoryOnly) {
    // The step counted follows the request: any request not limited to fast memory counts as
    // SurfacesOneBack, whatever backBuffers is.
    const SurfaceStep step = !fastMemoryOnly    ? SurfaceStep::SurfacesOneBack
                             : backBuffers >= 2 ? SurfaceStep::SurfacesTwoBackFast
                                                : SurfaceStep::SurfacesOneBackFast;
    if (!attempt(step) || !modeSet_ || backBuffers < 1) return false;
    // Surfaces made again replace the ones there were.
    pitch_ = width_ + pitchPadding_;
    // Fresh surface memory is not cleared: it starts with a pattern, so that a missing
    // clear shows.
    const size_t bytes = static_cast<size_t>(pitch_) * static_cast<size_t>(height_);
    // On allocation failure both vectors are freed and surface_ cleared, so lock and flip refuse
    // until surfaces are made again.
    try {
        front_.assign(bytes, 0xCD);
        back_.assign(bytes, 0xCD);
    } catch (const std::bad_alloc&) {
        releaseMemory(front_);
        releaseMemory(back_);
        surface_ = false;
        return false;
    }
    backBuffers_ = backBuffers;
    surface_ = true;
    lost_ = false;
    return true;
}

bool ScreenSurfaces::createPalette(const PaletteEntry* entries256) {
    if (!surface_ || entries256 == nullptr || !attempt(SurfaceStep::Palette)) return false;
    std::copy(entries256, entries256 + 256, entries_.begin());
    palette_ = true;
    // Fills colours_ for all 256 entries, so the next flip shows this palette.
    setColours(0, 256);
    return true;
}

void ScreenSurfaces::setPaletteEntries(int32_t first, int32_t count_, const PaletteEntry* entries) {
    count(SurfaceStep::SetEntries);
    // Requests out of range are dropped but still counted: first 250 with count 10 is refused,
    // since only 256-250 = 6 entries remain.
    if (!palette_ || entries == nullptr || first < 0 || count_ <= 0 || count_ > 256 - first) return;
    std::copy(entries, entries + count_, entries_.begin() + first);
    setColours(first, count_);
}

// Without a palette the display shows black.
void ScreenSurfaces::setColours(int32_t first, int32_t count_) {
    for (int32_t i = first; i < first + count_; ++i) {
        const size_t at = static_cast<size_t>(i);
        const PaletteEntry e = palette_ ? entries_[at] : PaletteEntry{};
        colours_[3 * at] = e.red;
        colours_[3 * at + 1] = e.green;
        colours_[3 * at + 2] = e.blue;
    }
}

void ScreenSurfaces::release() {
    if (display_ == nullptr) return;
    count(SurfaceStep::Release);
    if (modeSet_) display_->close();
    display_ = nullptr;
    modeSet_ = surface_ = locked_ = lost_ = false;
    palette_ = false;
    // With palette_ false, setColours writes black to every entry.
    setColours(0, 256);
    backBuffers_ = 0;
    releaseMemory(front_);
    releaseMemory(back_);
}

bool ScreenSurfaces::lock(LockedSurface& out) {
    if (!surface_ || locked_ || !attempt(SurfaceStep::Lock)) return false;
    // Drawing always goes to the back surface; width and height are the mode's, and pitch may be
    // wider.
    out = {back_.data(), pitch_, width_, height_};
    locked_ = true;
    return true;
}

void ScreenSurfaces::unlock() {
    count(SurfaceStep::Unlock);
    locked_ = false;
}

bool ScreenSurfaces::beginText(LockedSurface& out) {
    // Hands out the back surface without setting locked_, so it does not block a later lock.
    if (!surface_ || locked_ || !attempt(SurfaceStep::TextContext)) return false;
    out = {back_.data(), pitch_, width_, height_};
    return true;
}

void ScreenSurfaces::endText() {}

FlipResult ScreenSurfaces::flip(bool announce) {
    count(SurfaceStep::Flip);
    // An injected Ok is used up and the real flip goes on; any other injected result is returned
    // without touching the surfaces.
    if (!flipResults_.empty()) {
        const FlipResult injected = flipResults_.front();
        flipResults_.pop_front();
        if (injected != FlipResult::Ok) return injected;
    }
    if (!surface_ || locked_) return FlipResult::Error;
    // Until a restore brings them back, lost surfaces show nothing.
    if (lost_) return FlipResult::SurfaceLost;
    // Without announce the display is given nothing, yet the surfaces still swap below.
    if (announce) {
        switch (display_->present(back_.data(), pitch_, colours_.data())) {
            case DisplayState::Shown:
                break;
            case DisplayState::Lost:
                lost_ = true;
                return FlipResult::SurfaceLost;
            case DisplayState::Closed:
                return FlipResult::Error;
        }
    }
    // The back surface is shown now; the new back surface holds an older frame (with two
    // back surfaces the chain rotates, with one it swaps: either way it is not the one shown).
    std::swap(front_, back_);
    // shownPalette_ records the colours that went out with this flip.
    shownPalette_ = colours_;
    return FlipResult::Ok;
}

bool ScreenSurfaces::restore() {
    if (!surface_ || !attempt(SurfaceStep::Restore)) return false;
    // Only the lost flag is cleared; the bytes in the surfaces stay as they were.
    lost_ = false;
    return true;
}

}  // namespace lv
