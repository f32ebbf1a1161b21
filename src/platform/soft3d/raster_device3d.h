#pragma once
#include <cstdint>

#include "platform/device3d.h"
#include "platform/display.h"
#include "platform/soft3d/software_rasterizer.h"

namespace lv {

// The 3D device of every platform: our rasterizer draws into memory, and each swap shows the
// new front buffer through the display's RGB present.
class RasterDevice3d : public Device3d {
  public:
    explicit RasterDevice3d(Display& display) : display_(display) {}
    ~RasterDevice3d() override;
    RasterDevice3d(const RasterDevice3d&) = delete;
    RasterDevice3d& operator=(const RasterDevice3d&) = delete;

    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    void clear(uint8_t red, uint8_t green, uint8_t blue) override;
    void drawPoint(const Vertex3d& vertex) override;
    void drawPoints(const Vertex3d* vertices, int32_t count) override;
    void drawTriangle(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c) override;
    void drawTriangles(const Vertex3d* vertices, int32_t vertexCount, const int32_t* indices,
                       int32_t triangleCount) override;
    bool swap() override;
    bool windowChanged(WindowChange change) override;

    // Frames swapped since the device was made, shown or not.
    int64_t swappedFrames() const { return swapped_; }
    // The frame shown now (640 x 480 x 3 bytes), null when not open.
    const uint8_t* frontPixels() const { return open_ ? rasterizer_.front() : nullptr; }

  private:
    Display& display_;
    SoftwareRasterizer rasterizer_;
    bool open_ = false;
    int64_t swapped_ = 0;
};

}  // namespace lv
