#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/video.h"

namespace lv {

// Turns palette indices into 32-bit texels through a 256-entry table, row by row, four
// pixels at a time.
void convertRows(const uint8_t* source, int32_t sourcePitch, uint8_t* dest, int32_t destPitch,
                 int32_t width, int32_t height, const uint32_t* colours);
// The same one pixel at a time: the plain form convertRows must match.
void convertRowsPlain(const uint8_t* source, int32_t sourcePitch, uint8_t* dest, int32_t destPitch,
                      int32_t width, int32_t height, const uint32_t* colours);

// The texture format for a window of the given pixel format: the window's own when it is a
// 32-bit RGB format, so that SDL's copy to the window needs no conversion; ARGB8888 otherwise.
uint32_t textureFormatFor(uint32_t windowFormat);

// The 8-bit display on the one SDL window. The surfaces are memory of our own (a front and
// a back one); a flip turns the back surface into texels through a 256-entry table, uploads
// it to a streaming texture and presents it scaled to the window, letterboxed, always at 4:3.
class SdlVideo : public VideoDevice {
public:
    SdlVideo(SDL_Window* window, SDL_Renderer* renderer, bool windowed);
    ~SdlVideo() override;
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    bool acquire() override;
    bool setMode(int32_t width, int32_t height, int32_t bitsPerPixel) override;
    bool createSurfaces(int32_t backBuffers, bool fastMemoryOnly) override;
    bool createPalette(const PaletteEntry* entries256) override;
    void setPaletteEntries(int32_t first, int32_t count, const PaletteEntry* entries) override;
    void release() override;
    bool lock(LockedSurface& out) override;
    void unlock() override;
    bool beginText(LockedSurface& out) override;
    void endText() override;
    FlipResult flip(bool announce = true) override;
    bool restoreSurfaces() override;
    void setCursorVisible(bool visible) override;

    // The renderer lost its textures or targets: the next flip reports a lost surface.
    void markSurfaceLost() { lost_ = surface_; }

    // What the display shows now (for tests and tools).
    const uint8_t* frontPixels() const { return front_.data(); }
    const std::array<uint8_t, 768>& shownPalette() const { return shownPalette_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

private:
    uint32_t chooseTextureFormat();
    bool createTexture();
    void destroyTexture();
    void rebuildColours(int32_t first, int32_t count);
    bool upload(const uint8_t* pixels);
    bool needsClear();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool windowed_;

    bool acquired_ = false;
    bool wasShown_ = false;  // the window's state before the display was taken
    int32_t savedWidth_ = 0;
    int32_t savedHeight_ = 0;
    bool modeSet_ = false;
    bool surface_ = false;
    bool palette_ = false;
    bool locked_ = false;
    bool lost_ = false;

    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t pitch_ = 0;
    std::vector<uint8_t> front_;
    std::vector<uint8_t> back_;
    SDL_Texture* texture_ = nullptr;
    SDL_PixelFormat* format_ = nullptr;  // the texture's, for the colour table
    // The software renderer keeps the window's pixels from one present to the next: it clears
    // the bars only when the output size changes (clearedWidth_ x clearedHeight_ is the size
    // last cleared; 0 when nothing was). Other renderers clear at every present.
    bool keepsPixels_ = false;
    int32_t clearedWidth_ = 0;
    int32_t clearedHeight_ = 0;

    std::array<PaletteEntry, 256> entries_{};
    std::array<uint32_t, 256> colours_{};  // texel of each index as shown, in the texture's format
    std::array<uint8_t, 768> shownPalette_{};
    int64_t flipped_ = 0;
};

}  // namespace lv
