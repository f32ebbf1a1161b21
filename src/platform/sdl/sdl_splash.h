#pragma once
// The splash picture: a borderless window of its own, centred on the screen, painted at once.
#include <SDL.h>

#include <cstdint>

#include "platform/picture.h"

namespace lv {

class SplashWindow {
  public:
    SplashWindow() = default;
    ~SplashWindow() { hide(); }
    SplashWindow(const SplashWindow&) = delete;
    SplashWindow& operator=(const SplashWindow&) = delete;

    // Shows the picture, replacing one that shows, and paints it before returning. False
    // when it cannot (no display, a picture whose pixels do not match its size).
    bool show(const Picture& picture);
    // Paints the picture again (the window was uncovered); nothing when none shows.
    void repaint();
    // Removes the window; nothing when none shows.
    void hide();
    // The window's id for events; 0 when none shows.
    uint32_t windowId() const { return window_ != nullptr ? SDL_GetWindowID(window_) : 0; }

  private:
    SDL_Window* window_ = nullptr;  // written by show() and hide()
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int pictureWidth_ = 0;  // written by show()
    int pictureHeight_ = 0;
    bool videoStarted_ = false;  // the video subsystem reference taken by show()
};

}  // namespace lv
