#include "platform/sdl/sdl_backends.h"

#include <SDL.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_messages.h"
#include "platform/soft3d/raster_device3d.h"

namespace lv {

namespace {

constexpr int kInitialWidth = 640;
constexpr int kInitialHeight = 480;

bool sameName(const char* a, const char* b) { return a != nullptr && b != nullptr && SDL_strcasecmp(a, b) == 0; }

// The drivers that show nothing on a screen.
bool isInvisibleDriver(const char* name) { return sameName(name, "offscreen") || sameName(name, "dummy"); }

// True when the user named the video driver SDL runs on.
bool driverAskedFor(const char* name) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked == nullptr || name == nullptr) return false;
    auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(SDL_tolower(static_cast<unsigned char>(c)));
        return text;
    };
    return lower(asked).find(lower(name)) != std::string::npos;
}

// The software renderer draws into the window's own framebuffer; SDL would otherwise put a
// hidden accelerated renderer behind that framebuffer, which makes every present far slower.
SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The OpenGL implementation's name, when the renderer draws with OpenGL and its context is
// current; empty otherwise.
std::string openGlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return {};
    if (SDL_strncasecmp(info.name, "opengl", 6) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : std::string();
}

// Mesa's and others' rasterizers that run OpenGL on the processor.
bool isSoftwareRasterizer(const std::string& glName) {
    for (const char* part : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (glName.find(part) != std::string::npos) return true;
    }
    return false;
}

// False when the machine shows no graphics processor to render with (Linux lists one render
// node per GPU under /dev/dri). OpenGL could then only run on the processor, which the software
// renderer beats, so it is not even loaded: loading and unloading a GL driver just to find that
// out costs start-up time and leaves the driver's own leaks behind.
bool mayHaveGraphicsProcessor() {
#if defined(__linux__)
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

std::string nameOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr ? info.name : "unknown";
}

SDL_Renderer* createRenderer(SDL_Window* window, const char* driver, const SdlOptions& options,
                             std::string& description) {
    const bool softwareAsked = options.renderer == RendererChoice::Software ||
                               (options.renderer == RendererChoice::Auto &&
                                sameName(SDL_GetHint(SDL_HINT_RENDER_DRIVER), "software"));
    if (softwareAsked || isInvisibleDriver(driver)) {
        description = "software (as asked)";
        return createSoftwareRenderer(window);
    }
    if (options.renderer == RendererChoice::Auto && !mayHaveGraphicsProcessor()) {
        description = "software (no graphics processor)";
        return createSoftwareRenderer(window);
    }
    if (options.renderer == RendererChoice::OpenGl) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (renderer == nullptr) {
        description = "software (no accelerated renderer)";
        return createSoftwareRenderer(window);
    }
    const std::string glName = openGlRendererName(renderer);
    if (options.renderer == RendererChoice::Auto && isSoftwareRasterizer(glName)) {
        SDL_DestroyRenderer(renderer);
        description = "software (OpenGL runs on the processor here: " + glName + ")";
        return createSoftwareRenderer(window);
    }
    description = nameOf(renderer) + (glName.empty() ? std::string() : " (" + glName + ")");
    return renderer;
}

// Owns the window and its renderer and the video subsystem's reference taken for them;
// let go of last, after the texture that lives on the renderer.
struct WindowHolder {
    SDL_Window* window;
    SDL_Renderer* renderer;
    WindowHolder(SDL_Window* w, SDL_Renderer* r) : window(w), renderer(r) {}
    ~WindowHolder() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    WindowHolder(const WindowHolder&) = delete;
    WindowHolder& operator=(const WindowHolder&) = delete;
};

class Backends : public SdlBackends {
public:
    Backends(SDL_Window* window, SDL_Renderer* renderer, const SdlOptions& options, std::string description)
        : description_(std::move(description)),
          holder_(window, renderer),
          display_(window, renderer, options.windowed),
          device3d_(display_),
          messages_(&display_, window) {}

    Display& display() override { return display_; }
    Device3d& device3d() override { return device3d_; }
    WindowMessages& messages() override { return messages_; }
    SdlMessages& sdlMessages() override { return messages_; }
    Clock& clock() override { return clock_; }
    SDL_Window* window() override { return holder_.window; }
    SDL_Renderer* renderer() override { return holder_.renderer; }
    const std::string& rendererDescription() const override { return description_; }

private:
    std::string description_;
    WindowHolder holder_;
    SdlDisplay display_;
    RasterDevice3d device3d_;
    SdlMessages messages_;
    SdlClock clock_;
};

}  // namespace

std::unique_ptr<SdlBackends> createSdlBackends(const SdlOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        error = asked != nullptr && *asked != '\0'
                    ? std::string("the video driver \"") + asked + "\" cannot be used (" + SDL_GetError() + ")"
                    : std::string("no display found (") + SDL_GetError() + ")";
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (isInvisibleDriver(driver) && !driverAskedFor(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display found (SDL_VIDEODRIVER=offscreen renders without one)";
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow("Lumivex98", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kInitialWidth,
                                          kInitialHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::string description;
    SDL_Renderer* renderer = createRenderer(window, driver, options, description);
    if (renderer == nullptr) {
        error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<Backends>(window, renderer, options, std::move(description));
}

}  // namespace lv
