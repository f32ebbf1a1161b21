#pragma once
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace lv {

class Display;
class Device3d;
class WindowMessages;
class SdlMessages;
class Clock;

// The desktop backends: one SDL window for the display, SDL events and keyboard state for the
// messages, and the steady clock.
struct SdlBackends {
    virtual ~SdlBackends() = default;
    virtual Display& display() = 0;
    virtual Device3d& device3d() = 0;  // the 3D view, shown on the same display
    virtual WindowMessages& messages() = 0;
    // The same queue, for the menu window, which takes SDL's events from it between runs.
    virtual SdlMessages& sdlMessages() = 0;
    virtual Clock& clock() = 0;

    // The one window and its renderer, shared with the menu views.
    virtual SDL_Window* window() = 0;
    virtual SDL_Renderer* renderer() = 0;
    // The renderer in use, and why it was chosen, for the user (--verbose) and tests.
    virtual const std::string& rendererDescription() const = 0;
};

// How the window is drawn. Auto takes the accelerated renderer unless it runs on a software
// OpenGL rasterizer (such as Mesa's llvmpipe without a GPU), which costs several times what
// SDL's own software renderer does; then it takes the software renderer. On a machine that
// shows no GPU at all, Auto takes the software renderer without loading OpenGL.
enum class RendererChoice { Auto, Software, OpenGl };

struct SdlOptions {
    bool windowed = false;  // keep a resizable window instead of fullscreen-desktop
    bool vsync = true;      // let the present wait for the display's refresh
    RendererChoice renderer = RendererChoice::Auto;
};

// Initialises SDL's video, creates the (hidden) window and its renderer; null with `error`
// set when that fails. Without a display SDL would fall back to its offscreen driver and
// show nothing: that driver (or the dummy one) is used only when asked for by name with
// SDL_VIDEODRIVER.
std::unique_ptr<SdlBackends> createSdlBackends(const SdlOptions& options, std::string& error);

}  // namespace lv
