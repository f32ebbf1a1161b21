#pragma once
#include <cstdint>
#include <vector>

#include "platform/device3d.h"
#include "platform/soft3d/software_rasterizer.h"

namespace lv {

// The 3D device with no display: our rasterizer into memory. Each swapped frame is kept as
// the last frame and counted; the open, and the window-change calls, can be made to fail.
class HeadlessDevice3d : public Device3d {
  public:
    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    void clear(uint8_t red, uint8_t green, uint8_t blue) override;
    void drawPoint(const Vertex3d& vertex) override;
    void drawTriangle(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c) override;
    bool swap() override;
    bool windowChanged(WindowChange change) override;

    // Test and tool controls.
    void failOpen(bool fail = true) { failOpen_ = fail; }
    void failWindowChanges(bool fail = true) { failWindowChanges_ = fail; }
    int32_t openCalls() const { return openCalls_; }
    int32_t closeCalls() const { return closeCalls_; }
    int32_t windowChangeCalls() const { return windowChangeCalls_; }
    WindowChange lastWindowChange() const { return lastWindowChange_; }

    // Frames swapped since the device was made, and the last of them (640 x 480 x 3 bytes of
    // red, green, blue; empty before the first swap). The last frame outlives a close.
    int64_t swappedFrames() const { return swapped_; }
    const std::vector<uint8_t>& lastFrame() const { return lastFrame_; }

  private:
    SoftwareRasterizer rasterizer_;
    bool open_ = false;
    bool failOpen_ = false;
    bool failWindowChanges_ = false;
    int32_t openCalls_ = 0;
    int32_t closeCalls_ = 0;
    int32_t windowChangeCalls_ = 0;
    WindowChange lastWindowChange_ = WindowChange::Move;
    int64_t swapped_ = 0;
    std::vector<uint8_t> lastFrame_;
};

}  // namespace lv
