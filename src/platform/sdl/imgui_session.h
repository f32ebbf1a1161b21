#pragma once
// Dear ImGui on the SDL window and its renderer: one context, its input from SDL's events and
// its frames drawn with the renderer. Everything here runs on the user-interface thread.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

struct ImGuiContext;

namespace lv {

// The fonts the toolkit draws its text with: the first of these files present, else ImGui's
// own font; always at this size. A text that must show whole is laid out for all of them.
extern const char* const kToolkitFontFiles[4];
constexpr float kToolkitFontPixels = 13.0F;

class ImGuiSession {
  public:
    // Starts ImGui on the window and renderer, with the classic grey look and no settings
    // file. Null with `error` set when ImGui's SDL or renderer backend cannot start.
    static std::unique_ptr<ImGuiSession> create(SDL_Window* window, SDL_Renderer* renderer,
                                                std::string& error);
    ~ImGuiSession();
    ImGuiSession(const ImGuiSession&) = delete;
    ImGuiSession& operator=(const ImGuiSession&) = delete;

    // Hands one SDL event to ImGui; called for every event of the window between runs.
    void processEvent(const SDL_Event& event);
    // Starts a frame; the ImGui calls that draw it follow. False when the window shows
    // nothing (minimised): then no frame was started.
    bool beginFrame();
    // Ends the frame started last and shows it.
    void present();
    // Ends the frame started last without showing it.
    void discard();
    // Forgets the keys and buttons ImGui believes held: called after a run, which took the
    // events that would have released them.
    void forgetInput();

    // A texture of 0xAARRGGBB pixels for ImGui::Image, blended by alpha; null when the
    // renderer cannot make it. The caller destroys it.
    SDL_Texture* createTexture(const uint32_t* pixels, int32_t width, int32_t height) const;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

  private:
    ImGuiSession(SDL_Window* window, SDL_Renderer* renderer)
        : window_(window), renderer_(renderer) {}

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    ImGuiContext* context_ = nullptr;
    bool platformStarted_ = false;
    bool rendererStarted_ = false;
    // Where SDL last said the pointer was in the window; ImGui is given it every frame, since
    // its backend asks the X server instead, which does not know of synthetic pointer moves.
    bool pointerInside_ = false;  // written by processEvent
    float pointerX_ = 0.0F;       // written by processEvent
    float pointerY_ = 0.0F;       // written by processEvent
};

}  // namespace lv
