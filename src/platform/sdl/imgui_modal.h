#pragma once
// A modal box drawn by Dear ImGui over the frame: a message box or a dialog. The toolkit keeps
// a stack of them, runs a nested loop for the top one, and draws each inside the one below, so
// that only the top one takes input.
#include <SDL.h>
#include <imgui.h>

#include <cstdint>
#include <string>

namespace lv {

class ModalLayer {
  public:
    virtual ~ModalLayer() = default;

    // Begins the layer's modal popup inside the started frame and draws its contents; `depth`
    // is its place in the stack. The layers over it are drawn before end(). False when it
    // does not show in this frame: then end() must not be called.
    bool begin(int32_t depth);
    void end() { ImGui::EndPopup(); }
    // Takes the popup off ImGui's stack; called once, between frames, when its loop ends.
    void close();

    // A key pressed while this layer is on top.
    virtual void onKey(const SDL_KeyboardEvent& key) = 0;
    // The user closed the box (its close box, or the window's while it is on top).
    virtual void onCloseRequest() = 0;
    // Called after each frame shown while this layer is on top, outside the ImGui frame: the
    // place to run what the user asked for in it.
    virtual void afterFrame() {}
    // Called on every turn of the layer's loop; true when the layer must be drawn again.
    virtual bool tick(uint32_t nowMs) {
        (void)nowMs;
        return false;
    }
    // Milliseconds until tick() has something to do; -1: never.
    virtual int32_t msToTick(uint32_t nowMs) const {
        (void)nowMs;
        return -1;
    }
    bool done() const { return done_; }

  protected:
    virtual const std::string& title() const = 0;
    // Sets the next window's place and size before the popup begins.
    virtual void placeWindow() = 0;
    virtual ImGuiWindowFlags windowFlags() const = 0;
    // True when the contents reach the window's edges, with no padding.
    virtual bool unpadded() const { return false; }
    virtual void drawContents() = 0;
    void finish() { done_ = true; }

  private:
    std::string name_;  // the popup's name: its title and its depth
    ImGuiID id_ = 0;
    bool opened_ = false;
    bool done_ = false;
};

}  // namespace lv
