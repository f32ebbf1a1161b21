/*
 * Owns one Dear ImGui context bound to an SDL window and renderer and steps it through each frame.
 * create builds and starts it, processEvent feeds it SDL events, and beginFrame followed by either
 * present or discard makes one frame; forgetInput clears held input after a run. processEvent,
 * beginFrame and forgetInput make this context current first, while present and discard rely on
 * the one beginFrame made current. The pointer's place is kept here from SDL's events and forced
 * into ImGui at the start of each frame.
 */
#include "platform/sdl/imgui_session.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <sys/stat.h>

#include <cfloat>

#include "platform/sdl/imgui_theme.h"

namespace lv {

// A proportional font reads better than ImGui's own pixel font; the first one found is taken.
const char* const kToolkitFontFiles[4] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};

namespace {

// True only for a regular file, so a missing path or a directory is skipped instead of being
// handed to the font loader.
bool isFile(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

void loadFont(ImGuiIO& io) {
    for (const char* path : kToolkitFontFiles) {
        // A file that is present but fails to load falls through to the next path.
        if (isFile(path) && io.Fonts->AddFontFromFileTTF(path, kToolkitFontPixels) != nullptr) return;
    }
    // Reached when no listed file loads: ImGui's built-in font, at its own size.
    io.Fonts->AddFontDefault();
}

}  // namespace

std::unique_ptr<ImGuiSession> ImGuiSession::create(SDL_Window* window, SDL_Renderer* renderer,
                                                   std::string& error) {
    if (window == nullptr || renderer == nullptr) {
        error = "the menu window needs a window and a renderer";
        return nullptr;
    }
    // The constructor is private, so create uses new directly instead of make_unique.
    std::unique_ptr<ImGuiSession> session(new ImGuiSession(window, renderer));
    // Saved so that a failed start can leave the caller's context current again.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    session->context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(session->context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the layout is kept between starts
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    applyClassicTheme(ImGui::GetStyle());
    loadFont(io);
    session->platformStarted_ = ImGui_ImplSDL2_InitForSDLRenderer(window);
    // The renderer backend starts only if the platform one did; if either fails, resetting the
    // session runs the destructor, which shuts down whichever backend started and destroys the
    // context.
    session->rendererStarted_ = session->platformStarted_ && ImGui_ImplSDLRenderer_Init(renderer);
    if (!session->rendererStarted_) {
        error = "Dear ImGui cannot start on this window";
        session.reset();
        // Destroying the context that is current leaves none current, so the one saved on entry is
        // restored here.
        ImGui::SetCurrentContext(previous);
        return nullptr;
    }
    return session;
}

ImGuiSession::~ImGuiSession() {
    // A session whose context was never created has nothing to shut down.
    if (context_ == nullptr) return;
    ImGuiContext* current = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    if (rendererStarted_) ImGui_ImplSDLRenderer_Shutdown();
    if (platformStarted_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
    // Puts back the context that was current on entry, unless it was this one.
    if (current != context_) ImGui::SetCurrentContext(current);
}

void ImGuiSession::processEvent(const SDL_Event& event) {
    ImGui::SetCurrentContext(context_);
    switch (event.type) {
        case SDL_MOUSEMOTION:
            pointerInside_ = true;
            pointerX_ = static_cast<float>(event.motion.x);
            pointerY_ = static_cast<float>(event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            pointerInside_ = true;
            pointerX_ = static_cast<float>(event.button.x);
            pointerY_ = static_cast<float>(event.button.y);
            break;
        case SDL_WINDOWEVENT:
            // Leaving the window hides the pointer from ImGui, so nothing stays hovered.
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointerInside_ = false;
            break;
        default:
            break;
    }
    // The backend still sees every event, for keys, text and buttons; the place kept above only
    // replaces the pointer position at each frame.
    ImGui_ImplSDL2_ProcessEvent(&event);
}

bool ImGuiSession::beginFrame() {
    // Minimised or hidden: no frame is started, and the caller must neither draw nor call present
    // or discard.
    if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0)
        return false;
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Set after the backends' NewFrame so that it overrides the position they read; -FLT_MAX on
    // both axes tells ImGui there is no pointer.
    io.MousePos = pointerInside_ ? ImVec2(pointerX_, pointerY_) : ImVec2(-FLT_MAX, -FLT_MAX);
    ImGui::NewFrame();
    return true;
}

void ImGuiSession::present() {
    ImGui::Render();
    // Cleared to the theme's window background first, so areas that no ImGui window covers match
    // it.
    const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(background.x * 255.0F),
                           static_cast<Uint8>(background.y * 255.0F),
                           static_cast<Uint8>(background.z * 255.0F), 255);
    SDL_RenderClear(renderer_);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(renderer_);
}

void ImGuiSession::discard() {
    // EndFrame without Render closes the frame so that the next NewFrame is valid, but nothing is
    // drawn.
    ImGui::EndFrame();
}

void ImGuiSession::forgetInput() {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Keys and buttons released while another loop took the events would otherwise stay down in
    // ImGui.
    for (bool& key : io.KeysDown) key = false;
    for (bool& button : io.MouseDown) button = false;
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
    io.ClearInputCharacters();
    // The pointer counts as outside until the next motion or button event gives its place.
    pointerInside_ = false;
}

SDL_Texture* ImGuiSession::createTexture(const uint32_t* pixels, int32_t width,
                                         int32_t height) const {
    // No pixels or an empty size give no texture instead of a zero-sized one.
    if (pixels == nullptr || width <= 0 || height <= 0) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) return nullptr;
    // The pitch is the bytes of one row, four per pixel: a width of 100 gives 400.
    if (SDL_UpdateTexture(texture, nullptr, pixels, width * static_cast<int>(sizeof(uint32_t))) !=
        0) {
        // A texture that cannot be filled is destroyed here, so the caller gets either a filled
        // texture or null.
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace lv
