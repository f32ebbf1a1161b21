#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/device3d.h"
#include "platform/soft3d/software_rasterizer.h"

namespace lv {

// The 3D device on the one SDL window: our rasterizer draws into memory, and each swap
// turns the RGB frame into ARGB, uploads it to a streaming texture and presents it on the
// window's renderer, scaled to the window and letterboxed at 4:3, as the 8-bit display does.
// Opening takes the window full screen (or a large window when `windowed`); closing gives it
// back as it was.
class SdlDevice3d : public Device3d {
  public:
    SdlDevice3d(SDL_Window* window, SDL_Renderer* renderer, bool windowed);
    ~SdlDevice3d() override;
    SdlDevice3d(const SdlDevice3d&) = delete;
    SdlDevice3d& operator=(const SdlDevice3d&) = delete;

    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    void clear(uint8_t red, uint8_t green, uint8_t blue) override;
    void drawPoint(const Vertex3d& vertex) override;
    void drawTriangle(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c) override;
    bool swap() override;
    bool windowChanged(WindowChange change) override;

    // The frame shown now (640 x 480 x 3 bytes), null when not open; for tests and tools.
    const uint8_t* frontPixels() const { return open_ ? rasterizer_.front() : nullptr; }

  private:
    bool createTexture();
    void destroyTexture();
    void takeWindow();
    void giveBackWindow();
    bool upload();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool windowed_;
    SoftwareRasterizer rasterizer_;
    SDL_Texture* texture_ = nullptr;
    bool open_ = false;
    bool wasShown_ = false;  // the window's state before open
    int32_t savedWidth_ = 0;
    int32_t savedHeight_ = 0;
    int64_t swapped_ = 0;
};

}  // namespace lv
