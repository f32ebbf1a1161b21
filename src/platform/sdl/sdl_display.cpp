#include "platform/sdl/sdl_display.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lv {

namespace {

constexpr uint32_t kArgb = SDL_PIXELFORMAT_ARGB8888;

// The largest picture side the display takes; beyond it the request is plainly wrong.
constexpr int32_t kMaxSide = 8192;

// Pictures are shown the way a 4:3 monitor showed them, whatever their own proportions.
int32_t displayHeightFor(int32_t width) { return width * 3 / 4; }

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

const uint8_t* rowOf(const uint8_t* base, int32_t pitch, int32_t y) {
    return base + static_cast<size_t>(y) * static_cast<size_t>(pitch);
}

uint32_t* texelRowOf(uint8_t* base, int32_t pitch, int32_t y) {
    return reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * static_cast<size_t>(pitch));
}

TexelLayout layoutOf(const SDL_PixelFormat& format) {
    return {format.Amask, format.Rshift, format.Gshift, format.Bshift};
}

// The picture at its own size, for the renderer to scale.
ScaledArea unscaled(int32_t width, int32_t height) {
    ScaledArea area;
    area.factor = 1;
    area.width = width;
    area.height = height;
    return area;
}

bool sameArea(const ScaledArea& a, const ScaledArea& b) {
    return a.factor == b.factor && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

// One load brings four indices (in memory order on a little-endian machine; on a big-endian
// one the shifts below would pick them the other way round, so there the plain loop runs).
void convertRows(const uint8_t* source, int32_t sourcePitch, uint8_t* dest, int32_t destPitch,
                 int32_t width, int32_t height, const uint32_t* colours) {
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = rowOf(source, sourcePitch, y);
        uint32_t* d = texelRowOf(dest, destPitch, y);
        int32_t x = 0;
        for (; kLittleEndian && x + 4 <= width; x += 4) {
            uint32_t four;
            std::memcpy(&four, s + x, sizeof four);
            d[x] = colours[four & 0xFF];
            d[x + 1] = colours[(four >> 8) & 0xFF];
            d[x + 2] = colours[(four >> 16) & 0xFF];
            d[x + 3] = colours[four >> 24];
        }
        for (; x < width; ++x) d[x] = colours[s[x]];
    }
}

void convertRowsPlain(const uint8_t* source, int32_t sourcePitch, uint8_t* dest, int32_t destPitch,
                      int32_t width, int32_t height, const uint32_t* colours) {
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = rowOf(source, sourcePitch, y);
        uint32_t* d = texelRowOf(dest, destPitch, y);
        for (int32_t x = 0; x < width; ++x) d[x] = colours[s[x]];
    }
}

uint32_t textureFormatFor(uint32_t windowFormat) {
    switch (windowFormat) {
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_RGBA8888:
        case SDL_PIXELFORMAT_BGRA8888:
        case SDL_PIXELFORMAT_RGBX8888:
        case SDL_PIXELFORMAT_BGRX8888:
            return windowFormat;
        default:
            return kArgb;
    }
}

SdlDisplay::SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, bool windowed)
    : window_(window), renderer_(renderer), windowed_(windowed) {}

SdlDisplay::~SdlDisplay() { close(); }

bool SdlDisplay::open(int32_t width, int32_t height) {
    if (window_ == nullptr || renderer_ == nullptr || width <= 0 || height <= 0 || width > kMaxSide ||
        height > kMaxSide || displayHeightFor(width) <= 0) {
        return false;
    }
    if (open_ && width == width_ && height == height_) return true;
    close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    wasShown_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
    SDL_GetWindowSize(window_, &savedWidth_, &savedHeight_);
    width_ = width;
    height_ = height;
    shownPicture_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    windowPicture_ = nullptr;
    open_ = true;
    if (SDL_RenderSetLogicalSize(renderer_, width, displayHeightFor(width)) != 0) {
        close();
        return false;
    }
    takeWindow();
    if (!fitTexture()) {
        close();
        return false;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
}

// Full screen with the picture letterboxed, or, in a window, as large as the screen allows
// in whole multiples of the picture.
void SdlDisplay::takeWindow() {
    const int32_t shownHeight = displayHeightFor(width_);
    const bool fullscreen = !windowed_ && SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    if (!fullscreen) {
        SDL_Rect usable{0, 0, width_, shownHeight};
        const int32_t display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0) SDL_GetDisplayUsableBounds(display, &usable);
        const int32_t factor = std::max(1, std::min(usable.w * 9 / 10 / width_, usable.h * 9 / 10 / shownHeight));
        SDL_SetWindowSize(window_, width_ * factor, shownHeight * factor);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

void SdlDisplay::close() {
    if (!open_) return;
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    destroyTexture();
    giveBackWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    open_ = lost_ = false;
}

// The window as it was before the open: its size, out of full screen, hidden if it was (no
// menu on show); one that showed the menu stays for it.
void SdlDisplay::giveBackWindow() {
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) SDL_SetWindowFullscreen(window_, 0);
    if (savedWidth_ > 0 && savedHeight_ > 0) SDL_SetWindowSize(window_, savedWidth_, savedHeight_);
    if (!wasShown_) SDL_HideWindow(window_);
}

// The window's own format where the renderer takes it, so the software renderer's copy to the
// window converts nothing; ARGB8888 elsewhere.
uint32_t SdlDisplay::chooseTextureFormat() {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return kArgb;
    keepsPixels_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    const uint32_t wanted = textureFormatFor(SDL_GetWindowPixelFormat(window_));
    const Uint32* formats = info.texture_formats;
    const bool taken = std::find(formats, formats + info.num_texture_formats, wanted) != formats + info.num_texture_formats;
    return taken ? wanted : kArgb;
}

// The texture for the window's present size: made again only when the enlarged picture's
// size changes, and the renderer's logical size set for the way the texture is shown.
bool SdlDisplay::fitTexture() {
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) return false;
    const ScaledArea wanted = scaledAreaFor(width_, outputWidth, outputHeight);
    if (texture_ != nullptr && sameArea(wanted, area_)) return true;
    const int32_t w = wanted.width > 0 ? wanted.width : width_;
    const int32_t h = wanted.width > 0 ? wanted.height : height_;
    if (texture_ == nullptr || w != textureWidth_ || h != textureHeight_) {
        destroyTexture();
        if (!createTexture(w, h)) return false;
    }
    area_ = wanted;
    const bool scaledHere = wanted.width > 0;
    return SDL_RenderSetLogicalSize(renderer_, scaledHere ? 0 : width_, scaledHere ? 0 : displayHeightFor(width_)) == 0;
}

bool SdlDisplay::createTexture(int32_t width, int32_t height) {
    const uint32_t format = chooseTextureFormat();
    format_ = SDL_AllocFormat(format);
    if (format_ == nullptr) return false;
    texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture_ == nullptr) {
        destroyTexture();
        return false;
    }
    textureWidth_ = width;
    textureHeight_ = height;
    // Opaque copy, and nearest scaling: the picture's pixels stay sharp squares.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    coloursValid_ = false;
    return true;
}

void SdlDisplay::destroyTexture() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (format_ != nullptr) SDL_FreeFormat(format_);
    format_ = nullptr;
    textureWidth_ = textureHeight_ = 0;
    area_ = ScaledArea{};
    clearedWidth_ = clearedHeight_ = 0;  // a new texture starts on a cleared window
    windowPicture_ = nullptr;
}

// Only the entries that changed are turned into texels again; true when any did.
bool SdlDisplay::updateColours(const uint8_t* palette) {
    if (coloursValid_ && std::memcmp(palette, palette_.data(), palette_.size()) == 0) return false;
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t* c = palette + 3 * i;
        uint8_t* kept = palette_.data() + 3 * i;
        if (coloursValid_ && std::memcmp(c, kept, 3) == 0) continue;
        std::memcpy(kept, c, 3);
        colours_[i] = SDL_MapRGB(format_, c[0], c[1], c[2]);
    }
    coloursValid_ = true;
    return true;
}

bool SdlDisplay::needsClear() {
    if (!keepsPixels_) return true;
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return true;
    if (w == clearedWidth_ && h == clearedHeight_) return false;
    clearedWidth_ = w;
    clearedHeight_ = h;
    return true;
}

// Open, with a texture. The picture that finds the texture lost is not shown: the texture is
// made again for the next one.
DisplayState SdlDisplay::ready() {
    if (!open_) return DisplayState::Closed;
    if (lost_ || texture_ == nullptr) {
        destroyTexture();
        lost_ = !fitTexture();
        return DisplayState::Lost;
    }
    return fitTexture() ? DisplayState::Shown : DisplayState::Lost;
}

void SdlDisplay::clearBarsIfNeeded() {
    if (!needsClear()) return;
    windowPicture_ = nullptr;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

DisplayState SdlDisplay::show(bool onWindow) {
    if (onWindow) {
        SDL_RenderPresent(renderer_);
        return DisplayState::Shown;
    }
    clearBarsIfNeeded();
    const SDL_Rect place{area_.x, area_.y, area_.width, area_.height};
    if (SDL_RenderCopy(renderer_, texture_, nullptr, area_.width > 0 ? &place : nullptr) != 0) return DisplayState::Lost;
    SDL_RenderPresent(renderer_);
    return DisplayState::Shown;
}

// SDL's software renderer draws on the window's own surface, so an enlarged picture can go
// straight there: that spares the renderer's copy of the whole area from the texture, which
// costs about as much as making the texels. The bars are cleared first, and drawn at once, so
// the clear cannot land on the picture. Other renderers, a surface of another format and a
// picture the renderer must shrink take the texture.
bool SdlDisplay::lockWindowTexels(uint8_t*& texels, int32_t& pitch) {
    if (!keepsPixels_ || area_.width <= 0) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->format->format != format_->format) return false;
    if (area_.x + area_.width > surface->w || area_.y + area_.height > surface->h) return false;
    clearBarsIfNeeded();
    if (SDL_RenderFlush(renderer_) != 0) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    lockedSurface_ = surface;
    pitch = surface->pitch;
    texels = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(area_.y) * static_cast<size_t>(pitch) +
             static_cast<size_t>(area_.x) * 4;
    return true;
}

bool SdlDisplay::lockTexels(uint8_t*& texels, int32_t& pitch) {
    if (lockWindowTexels(texels, pitch)) return true;
    void* locked = nullptr;
    int lockedPitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &locked, &lockedPitch) != 0) return false;
    texels = static_cast<uint8_t*>(locked);
    pitch = lockedPitch;
    return true;
}

// Ends the writing that lockTexels began; true when the texels went onto the window itself.
bool SdlDisplay::unlockTexels() {
    if (lockedSurface_ == nullptr) {
        SDL_UnlockTexture(texture_);
        return false;
    }
    if (SDL_MUSTLOCK(lockedSurface_)) SDL_UnlockSurface(lockedSurface_);
    lockedSurface_ = nullptr;
    return true;
}

DisplayState SdlDisplay::present(const uint8_t* pixels, int32_t pitch, const uint8_t* palette) {
    const DisplayState now = ready();
    if (now != DisplayState::Shown) return now;
    if (updateColours(palette)) windowPicture_ = nullptr;
    uint8_t* texels = nullptr;
    int32_t texturePitch = 0;
    if (!lockTexels(texels, texturePitch)) return DisplayState::Lost;
    if (area_.width <= 0) {
        convertRows(pixels, pitch, texels, texturePitch, width_, height_, colours_.data());
    } else if (lockedSurface_ != nullptr && windowPicture_ == texels) {
        scaleIndexedRowsChanged(pixels, pitch, shownPicture_.data(), width_, height_, colours_.data(), area_, texels,
                                texturePitch);
    } else {
        scaleIndexedRows(pixels, pitch, width_, height_, colours_.data(), area_, texels, texturePitch);
        keepShownPicture(pixels, pitch);
    }
    // The window keeps this picture until the next clear, resize, palette change or other view.
    windowPicture_ = lockedSurface_ != nullptr ? texels : nullptr;
    if (show(unlockTexels()) != DisplayState::Shown) return DisplayState::Lost;
    notify(PresentedFrame{++presented_, width_, height_, pixels, pitch, palette});
    return DisplayState::Shown;
}

void SdlDisplay::keepShownPicture(const uint8_t* pixels, int32_t pitch) {
    for (int32_t y = 0; y < height_; ++y) {
        std::memcpy(shownPicture_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_),
                    rowOf(pixels, pitch, y), static_cast<size_t>(width_));
    }
}

DisplayState SdlDisplay::presentRgb(const uint8_t* rgb) {
    const DisplayState now = ready();
    if (now != DisplayState::Shown) return now;
    windowPicture_ = nullptr;
    uint8_t* texels = nullptr;
    int32_t texturePitch = 0;
    if (!lockTexels(texels, texturePitch)) return DisplayState::Lost;
    const ScaledArea area = area_.width > 0 ? area_ : unscaled(width_, height_);
    scaleRgbRows(rgb, width_, height_, layoutOf(*format_), area, texels, texturePitch);
    if (show(unlockTexels()) != DisplayState::Shown) return DisplayState::Lost;
    notify(PresentedRgbFrame{++presentedRgb_, width_, height_, rgb});
    return DisplayState::Shown;
}

// Each present fits the texture to the window's size of the moment, so a moved or resized
// window needs nothing here; the display is gone only when the renderer cannot tell the size
// of what it draws on.
DisplayState SdlDisplay::state() {
    if (!open_) return DisplayState::Closed;
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return DisplayState::Closed;
    return lost_ ? DisplayState::Lost : DisplayState::Shown;
}

void SdlDisplay::setPointerVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace lv
