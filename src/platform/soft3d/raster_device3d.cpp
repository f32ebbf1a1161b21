#include "platform/soft3d/raster_device3d.h"

namespace lv {

RasterDevice3d::~RasterDevice3d() { close(); }

bool RasterDevice3d::open() {
    if (open_) return true;
    if (!rasterizer_.allocate()) return false;
    if (!display_.open(kScreen3dWidth, kScreen3dHeight)) {
        rasterizer_.release();
        return false;
    }
    open_ = true;
    return true;
}

void RasterDevice3d::close() {
    if (!open_) return;
    display_.close();
    rasterizer_.release();
    open_ = false;
}

void RasterDevice3d::clear(uint8_t red, uint8_t green, uint8_t blue) {
    if (open_) rasterizer_.clear(red, green, blue);
}

void RasterDevice3d::drawPoint(const Vertex3d& vertex) {
    if (open_) rasterizer_.drawPoint(vertex);
}

void RasterDevice3d::drawPoints(const Vertex3d* vertices, int32_t count) {
    if (open_) rasterizer_.drawPoints(vertices, count);
}

void RasterDevice3d::drawTriangle(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c) {
    if (open_) rasterizer_.drawSnappedTriangle(a, b, c);
}

void RasterDevice3d::drawTriangles(const Vertex3d* vertices, int32_t vertexCount, const int32_t* indices,
                                   int32_t triangleCount) {
    if (open_) rasterizer_.drawSnappedTriangles(vertices, vertexCount, indices, triangleCount);
}

bool RasterDevice3d::swap() {
    if (!open_) return false;
    rasterizer_.swap();
    ++swapped_;
    return display_.presentRgb(rasterizer_.front()) == DisplayState::Shown;
}

// The display keeps the picture's size and letterboxes on its own when the window moves or
// changes size, and activation needs nothing: the device goes on while the display has its
// window.
bool RasterDevice3d::windowChanged(WindowChange /*change*/) {
    if (!open_) return true;
    return display_.state() != DisplayState::Closed;
}

}  // namespace lv
