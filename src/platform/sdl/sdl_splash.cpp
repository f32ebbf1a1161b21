/*
 * Shows a picture in a borderless, always-on-top window with its own software renderer and a
 * static ARGB8888 texture, and takes it all down again. show() first hides any earlier splash and
 * checks that the pixel count is width times height; it then starts SDL video, and when anything
 * fails along the way, hide() removes whatever was made. repaint() draws the picture centred on
 * black. hide() destroys the texture, renderer and window, and stops video only when show()
 * started it.
 */
#include "platform/sdl/sdl_splash.h"

namespace lv {

bool SplashWindow::show(const Picture& picture) {
    hide();
    // For example, a 320x200 picture needs exactly 64000 pixels; any other count is refused before
    // SDL video is started.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() !=
            static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    videoStarted_ = true;
    window_ = SDL_CreateWindow(
        "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture.width, picture.height,
        SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP);
    // A picture shown once needs no accelerated renderer of its own.
    renderer_ =
        window_ != nullptr ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    texture_ = renderer_ != nullptr
                   ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, picture.width, picture.height)
                   : nullptr;
    if (texture_ == nullptr ||
        SDL_UpdateTexture(texture_, nullptr, picture.pixels.data(),
                          picture.width * static_cast<int>(sizeof(uint32_t))) != 0) {
        hide();
        return false;
    }
    pictureWidth_ = picture.width;
    pictureHeight_ = picture.height;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    SDL_PumpEvents();
    repaint();
    return true;
}

// The picture at its own size in the middle of the window, on black: a window manager may
// have made the window larger than asked.
void SplashWindow::repaint() {
    if (renderer_ == nullptr || texture_ == nullptr) return;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // For example, an output of 400x300 and a picture of 320x200 place the picture at 40,50; an
    // output smaller than the picture gives negative offsets.
    const SDL_Rect place{(width - pictureWidth_) / 2, (height - pictureHeight_) / 2, pictureWidth_,
                         pictureHeight_};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &place);
    SDL_RenderPresent(renderer_);
}

void SplashWindow::hide() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    // The flag keeps a repeated hide() from quitting video more often than show() started it.
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

}  // namespace lv
