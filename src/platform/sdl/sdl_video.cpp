#include "platform/sdl/sdl_video.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace lv {

namespace {

constexpr uint32_t kArgb = SDL_PIXELFORMAT_ARGB8888;

// The largest surface a mode may ask for; beyond it the request is plainly wrong.
constexpr int32_t kMaxModeSide = 8192;

// Modes are shown the way a 4:3 monitor showed them, whatever their own proportions.
int32_t displayHeightFor(int32_t width) { return width * 3 / 4; }

void releaseMemory(std::vector<uint8_t>& bytes) { std::vector<uint8_t>().swap(bytes); }

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

const uint8_t* rowOf(const uint8_t* base, int32_t pitch, int32_t y) {
    return base + static_cast<size_t>(y) * static_cast<size_t>(pitch);
}

uint32_t* texelRowOf(uint8_t* base, int32_t pitch, int32_t y) {
    return reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * static_cast<size_t>(pitch));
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

SdlVideo::SdlVideo(SDL_Window* window, SDL_Renderer* renderer, bool windowed)
    : window_(window), renderer_(renderer), windowed_(windowed) {}

SdlVideo::~SdlVideo() { release(); }

bool SdlVideo::acquire() {
    if (acquired_) return true;
    if (window_ == nullptr || renderer_ == nullptr) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    wasShown_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
    SDL_GetWindowSize(window_, &savedWidth_, &savedHeight_);
    acquired_ = true;
    return true;
}

bool SdlVideo::setMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (!acquired_ || bitsPerPixel != 8 || width <= 0 || height <= 0 || width > kMaxModeSide ||
        height > kMaxModeSide) {
        return false;
    }
    const int32_t shownHeight = displayHeightFor(width);
    if (shownHeight <= 0 || SDL_RenderSetLogicalSize(renderer_, width, shownHeight) != 0) {
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
        return false;
    }
    bool fullscreen = !windowed_ && SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    if (!fullscreen) {
        // A window as large as the screen allows in whole multiples of the mode.
        SDL_Rect usable{0, 0, width, shownHeight};
        int32_t display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0) SDL_GetDisplayUsableBounds(display, &usable);
        int32_t factor = std::max(1, std::min(usable.w * 9 / 10 / width, usable.h * 9 / 10 / shownHeight));
        SDL_SetWindowSize(window_, width * factor, shownHeight * factor);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    width_ = width;
    height_ = height;
    modeSet_ = true;
    return true;
}

bool SdlVideo::createSurfaces(int32_t backBuffers, bool /*fastMemoryOnly*/) {
    // Memory surfaces do not care where they live; one or two back surfaces show the same.
    if (!modeSet_ || surface_ || backBuffers < 1) return false;
    pitch_ = width_;
    const size_t bytes = static_cast<size_t>(pitch_) * static_cast<size_t>(height_);
    try {
        front_.assign(bytes, 0);
        back_.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        releaseMemory(front_);
        releaseMemory(back_);
        return false;
    }
    if (!createTexture()) {
        releaseMemory(front_);
        releaseMemory(back_);
        return false;
    }
    surface_ = true;
    lost_ = false;
    return true;
}

bool SdlVideo::createPalette(const PaletteEntry* entries256) {
    if (!surface_ || entries256 == nullptr) return false;
    std::copy(entries256, entries256 + 256, entries_.begin());
    palette_ = true;
    rebuildColours(0, 256);
    return true;
}

void SdlVideo::release() {
    if (!acquired_) return;
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    destroyTexture();
    releaseMemory(front_);
    releaseMemory(back_);
    surface_ = locked_ = lost_ = false;
    palette_ = false;
    rebuildColours(0, 256);
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) SDL_SetWindowFullscreen(window_, 0);
    if (modeSet_ && savedWidth_ > 0 && savedHeight_ > 0) SDL_SetWindowSize(window_, savedWidth_, savedHeight_);
    modeSet_ = false;
    // A window that was hidden before the run (no menu on show) is hidden again; one that
    // showed the menu stays for it.
    if (!wasShown_) SDL_HideWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    acquired_ = false;
}

void SdlVideo::setPaletteEntries(int32_t first, int32_t count, const PaletteEntry* entries) {
    if (!palette_ || entries == nullptr || first < 0 || count <= 0 || count > 256 - first) return;
    std::copy(entries, entries + count, entries_.begin() + first);
    rebuildColours(first, count);
}

// Only the entries that changed are turned into colours again. Without a palette
// the display shows black, as the in-memory display does.
void SdlVideo::rebuildColours(int32_t first, int32_t count) {
    for (int32_t i = first; i < first + count; ++i) {
        const size_t at = static_cast<size_t>(i);
        const PaletteEntry e = palette_ ? entries_[at] : PaletteEntry{};
        colours_[at] = format_ != nullptr
                           ? SDL_MapRGB(format_, e.red, e.green, e.blue)
                           : 0xFF000000u | (uint32_t{e.red} << 16) | (uint32_t{e.green} << 8) | uint32_t{e.blue};
        shownPalette_[3 * at] = e.red;
        shownPalette_[3 * at + 1] = e.green;
        shownPalette_[3 * at + 2] = e.blue;
    }
}

bool SdlVideo::lock(LockedSurface& out) {
    if (!surface_ || locked_) return false;
    out = {back_.data(), pitch_, width_, height_};
    locked_ = true;
    return true;
}

void SdlVideo::unlock() { locked_ = false; }

// The caller draws its own text: the context is the back surface itself.
bool SdlVideo::beginText(LockedSurface& out) {
    if (!surface_ || locked_) return false;
    out = {back_.data(), pitch_, width_, height_};
    return true;
}

void SdlVideo::endText() {}

// The window's own format where the renderer takes it, so the software renderer's copy to the
// window converts nothing; ARGB8888 elsewhere.
uint32_t SdlVideo::chooseTextureFormat() {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return kArgb;
    keepsPixels_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    const uint32_t wanted = textureFormatFor(SDL_GetWindowPixelFormat(window_));
    const Uint32* formats = info.texture_formats;
    const bool taken = std::find(formats, formats + info.num_texture_formats, wanted) != formats + info.num_texture_formats;
    return taken ? wanted : kArgb;
}

bool SdlVideo::createTexture() {
    const uint32_t format = chooseTextureFormat();
    format_ = SDL_AllocFormat(format);
    if (format_ == nullptr) return false;
    texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (texture_ == nullptr) {
        destroyTexture();
        return false;
    }
    // Opaque copy, and nearest scaling: the picture's pixels stay sharp squares.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    rebuildColours(0, 256);
    return true;
}

void SdlVideo::destroyTexture() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (format_ != nullptr) SDL_FreeFormat(format_);
    format_ = nullptr;
    clearedWidth_ = clearedHeight_ = 0;  // a new texture starts on a cleared window
}

bool SdlVideo::needsClear() {
    if (!keepsPixels_) return true;
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return true;
    if (w == clearedWidth_ && h == clearedHeight_) return false;
    clearedWidth_ = w;
    clearedHeight_ = h;
    return true;
}

bool SdlVideo::upload(const uint8_t* pixels) {
    void* texels = nullptr;
    int texturePitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &texels, &texturePitch) != 0) return false;
    convertRows(pixels, pitch_, static_cast<uint8_t*>(texels), texturePitch, width_, height_, colours_.data());
    SDL_UnlockTexture(texture_);
    return true;
}

FlipResult SdlVideo::flip(bool announce) {
    if (!surface_ || locked_) return FlipResult::Error;
    // Until a restore brings the texture back, nothing can be shown.
    if (lost_ || texture_ == nullptr) return FlipResult::SurfaceLost;
    if (!upload(back_.data())) return FlipResult::Error;
    if (needsClear()) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) return FlipResult::Error;
    SDL_RenderPresent(renderer_);

    // The back surface is shown now; the new back surface holds the frame before.
    std::swap(front_, back_);
    if (announce) {
        ++flipped_;
        notifyFlip({flipped_, width_, height_, front_.data(), pitch_, shownPalette_.data()});
    }
    return FlipResult::Ok;
}

bool SdlVideo::restoreSurfaces() {
    if (!surface_) return false;
    destroyTexture();
    if (!createTexture()) return false;
    lost_ = false;
    return true;
}

void SdlVideo::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace lv
