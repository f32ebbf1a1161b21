#include "platform/sdl/sdl_device3d.h"

#include <algorithm>

namespace lv {

namespace {

// RGB rows of the frame into ARGB rows of the texture.
void convertFrame(const uint8_t* rgb, uint8_t* dest, int32_t destPitch) {
    for (int32_t y = 0; y < kScreen3dHeight; ++y) {
        const uint8_t* s = rgb + static_cast<size_t>(y) * kScreen3dWidth * 3;
        uint32_t* d = reinterpret_cast<uint32_t*>(dest + static_cast<size_t>(y) * destPitch);
        for (int32_t x = 0; x < kScreen3dWidth; ++x, s += 3) {
            d[x] = 0xFF000000u | (uint32_t{s[0]} << 16) | (uint32_t{s[1]} << 8) | uint32_t{s[2]};
        }
    }
}

}  // namespace

SdlDevice3d::SdlDevice3d(SDL_Window* window, SDL_Renderer* renderer, bool windowed)
    : window_(window), renderer_(renderer), windowed_(windowed) {}

SdlDevice3d::~SdlDevice3d() {
    close();
}

bool SdlDevice3d::open() {
    if (open_) return true;
    if (window_ == nullptr || renderer_ == nullptr) return false;
    if (!rasterizer_.allocate()) return false;
    if (!createTexture()) {
        rasterizer_.release();
        return false;
    }
    takeWindow();
    open_ = true;
    return true;
}

void SdlDevice3d::close() {
    if (!open_) return;
    destroyTexture();
    giveBackWindow();
    rasterizer_.release();
    open_ = false;
}

bool SdlDevice3d::createTexture() {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreen3dWidth, kScreen3dHeight);
    if (texture_ == nullptr) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    return true;
}

void SdlDevice3d::destroyTexture() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

// Full screen with the 640x480 picture letterboxed, or, in a window, as large as the screen
// allows in whole multiples.
void SdlDevice3d::takeWindow() {
    wasShown_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
    SDL_GetWindowSize(window_, &savedWidth_, &savedHeight_);
    SDL_RenderSetLogicalSize(renderer_, kScreen3dWidth, kScreen3dHeight);
    const bool fullscreen =
        !windowed_ && SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    if (!fullscreen) {
        SDL_Rect usable{0, 0, kScreen3dWidth, kScreen3dHeight};
        const int32_t display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0) SDL_GetDisplayUsableBounds(display, &usable);
        const int32_t factor = std::max(
            1, std::min(usable.w * 9 / 10 / kScreen3dWidth, usable.h * 9 / 10 / kScreen3dHeight));
        SDL_SetWindowSize(window_, kScreen3dWidth * factor, kScreen3dHeight * factor);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

// The window as it was before the open: its size, out of full screen, hidden if it was.
void SdlDevice3d::giveBackWindow() {
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        SDL_SetWindowFullscreen(window_, 0);
    }
    if (savedWidth_ > 0 && savedHeight_ > 0) SDL_SetWindowSize(window_, savedWidth_, savedHeight_);
    if (!wasShown_) SDL_HideWindow(window_);
}

void SdlDevice3d::clear(uint8_t red, uint8_t green, uint8_t blue) {
    if (open_) rasterizer_.clear(red, green, blue);
}

void SdlDevice3d::drawPoint(const Vertex3d& vertex) {
    if (open_) rasterizer_.drawPoint(vertex);
}

void SdlDevice3d::drawTriangle(const Vertex3d& a, const Vertex3d& b, const Vertex3d& c) {
    if (open_) rasterizer_.drawSnappedTriangle(a, b, c);
}

bool SdlDevice3d::upload() {
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &texels, &pitch) != 0) return false;
    convertFrame(rasterizer_.front(), static_cast<uint8_t*>(texels), pitch);
    SDL_UnlockTexture(texture_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) return false;
    SDL_RenderPresent(renderer_);
    return true;
}

bool SdlDevice3d::swap() {
    if (!open_) return false;
    rasterizer_.swap();
    const bool shown = upload();
    ++swapped_;
    notifySwap({swapped_, kScreen3dWidth, kScreen3dHeight, rasterizer_.front()});
    return shown;
}

// The renderer keeps the logical size and letterboxes on its own when the window moves or
// changes size, and activation needs nothing; the device can go on while the renderer can
// still tell the size of what it draws on.
bool SdlDevice3d::windowChanged(WindowChange /*change*/) {
    if (!open_) return true;
    int width = 0;
    int height = 0;
    return SDL_GetRendererOutputSize(renderer_, &width, &height) == 0;
}

}  // namespace lv
