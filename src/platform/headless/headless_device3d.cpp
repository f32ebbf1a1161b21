/*
 * Wraps the software rasterizer as an in-memory 3D device. open() allocates the rasterizer, and
 * draws reach it only while it is open. Each swap copies the front buffer into the kept last
 * frame, counts it and notifies listeners with that count.
 */
#include "platform/headless/headless_device3d.h"

#include <new>

namespace lv {

bool HeadlessDevice3d::open() {
    ++openCalls_;
    // Opening again while open returns true without allocating again, but the call is still
    // counted.
    if (open_) return true;
    if (failOpen_) return false;
    try {
        // Reserved now, so that no swap allocates.
        lastFrame_.reserve(static_cast<size_t>(kScreen3dBytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    open_ = rasterizer_.allocate();
    return open_;
}

void HeadlessDevice3d::close() {
    ++closeCalls_;
    if (!open_) return;
    rasterizer_.release();
    open_ = false;
}

void HeadlessDevice3d::clear(uint8_t red, uint8_t green, uint8_t blue) {
    if (open_) rasterizer_.clear(red, green, blue);
}

void HeadlessDevice3d::drawPoint(const Vertex3d& vertex) {
    if (open_) rasterizer_.drawPoint(vertex);
}

void HeadlessDevice3d::drawTriangle(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c) {
    if (open_) rasterizer_.drawSnappedTriangle(a, b, c);
}

bool HeadlessDevice3d::swap() {
    if (!open_) return false;
    rasterizer_.swap();
    const uint8_t* shown = rasterizer_.front();
    // The copy fills capacity reserved at open. The frame number passed on is the running swap
    // count, so the first frame is 1.
    lastFrame_.assign(shown, shown + kScreen3dBytes);
    ++swapped_;
    notifySwap({swapped_, kScreen3dWidth, kScreen3dHeight, shown});
    return true;
}

bool HeadlessDevice3d::windowChanged(WindowChange change) {
    // A window change while closed succeeds and is neither counted nor recorded.
    if (!open_) return true;
    ++windowChangeCalls_;
    lastWindowChange_ = change;
    return !failWindowChanges_;
}

}  // namespace lv
