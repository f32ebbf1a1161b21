#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/sdl/picture_scaler.h"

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

// The display on the one SDL window. Each picture is turned into texels of the window's own
// format (8-bit ones through a 256-entry table rebuilt only where the palette changed) and
// enlarged in the same pass, straight into a streaming texture, to the largest 4:3 area that
// fits the window (nearest neighbour); the renderer then only copies it, centred, at 1:1. With
// SDL's software renderer the texels go straight onto the window's own surface instead, and the
// renderer only presents. A window smaller than the picture gets it at its own size, which the
// renderer shrinks to fit, letterboxed at 4:3.
class SdlDisplay : public Display {
  public:
    SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, bool windowed);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    bool open(int32_t width, int32_t height) override;
    void close() override;
    DisplayState present(const uint8_t* pixels, int32_t pitch, const uint8_t* palette) override;
    DisplayState presentRgb(const uint8_t* rgb) override;
    DisplayState state() override;
    void setPointerVisible(bool visible) override;

    // The renderer lost its textures or targets: the next picture is not shown, and the
    // texture is made again for the one after.
    void markLost() { lost_ = open_; }
    // The window may no longer hold what was last presented (it was resized, restored, shown
    // again or uncovered): the next picture clears the bars and is written whole.
    void repaintWhole() {
        windowPicture_ = nullptr;
        clearedWidth_ = clearedHeight_ = 0;
    }

  private:
    void takeWindow();
    void giveBackWindow();
    uint32_t chooseTextureFormat();
    bool fitTexture();
    bool createTexture(int32_t width, int32_t height);
    void destroyTexture();
    bool updateColours(const uint8_t* palette);
    void keepShownPicture(const uint8_t* pixels, int32_t pitch);
    bool needsClear();
    void clearBarsIfNeeded();
    DisplayState show(bool onWindow);
    DisplayState ready();
    bool lockWindowTexels(uint8_t*& texels, int32_t& pitch);
    bool lockTexels(uint8_t*& texels, int32_t& pitch);
    bool unlockTexels();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool windowed_;

    bool open_ = false;
    bool lost_ = false;
    bool wasShown_ = false;  // the window's state before the display was opened
    int32_t savedWidth_ = 0;
    int32_t savedHeight_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    SDL_Texture* texture_ = nullptr;
    SDL_PixelFormat* format_ = nullptr;  // the texture's, for the colour table
    int32_t textureWidth_ = 0;
    int32_t textureHeight_ = 0;
    // Where the enlarged picture lands in the window; factor 0: the texture holds the picture
    // at its own size and the renderer scales it to its logical size.
    ScaledArea area_{};
    // The software renderer keeps the window's pixels from one present to the next: it clears
    // the bars only when the output size changes (clearedWidth_ x clearedHeight_ is the size
    // last cleared; 0 when nothing was). Other renderers clear at every present.
    bool keepsPixels_ = false;
    int32_t clearedWidth_ = 0;
    int32_t clearedHeight_ = 0;
    SDL_Surface* lockedSurface_ = nullptr;  // the window's surface while a picture is written on it
    // Where the last 8-bit picture was written onto the window's surface (null when it was not,
    // or the window has been cleared, resized or recoloured since), and that picture: the next
    // one is written only where it differs.
    uint8_t* windowPicture_ = nullptr;
    std::vector<uint8_t> shownPicture_;

    std::array<uint8_t, 768> palette_{};   // the palette the table was made from
    bool coloursValid_ = false;             // false: the table is made afresh at the next present
    std::array<uint32_t, 256> colours_{};  // texel of each index, in the texture's format
    int64_t presented_ = 0;
    int64_t presentedRgb_ = 0;
};

}  // namespace lv
