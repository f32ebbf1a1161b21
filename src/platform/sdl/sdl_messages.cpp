#include "platform/sdl/sdl_messages.h"

#include "platform/sdl/sdl_display.h"

namespace lv {

namespace {

// The SDL key that types each of the program's keys, and where it sits on a US keyboard (used
// for letters the current layout does not have). In Key order.
struct KeyPlace {
    SDL_Keycode keycode;
    SDL_Scancode position;
};
constexpr KeyPlace kKeyPlaces[kKeyCount] = {
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE}, {SDLK_SPACE, SDL_SCANCODE_SPACE}, {SDLK_a, SDL_SCANCODE_A},
    {SDLK_d, SDL_SCANCODE_D},           {SDLK_f, SDL_SCANCODE_F},         {SDLK_l, SDL_SCANCODE_L},
    {SDLK_p, SDL_SCANCODE_P},           {SDLK_t, SDL_SCANCODE_T},         {SDLK_w, SDL_SCANCODE_W},
    {SDLK_x, SDL_SCANCODE_X},
};

// Window events after which the window may not hold the last picture any more.
bool asksForWholeRepaint(uint8_t windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            return true;
        default:
            return false;
    }
}

}  // namespace

SdlMessages::SdlMessages(SdlDisplay* display, SDL_Window* window) : display_(display), window_(window) {
    keyboard_ = SDL_GetKeyboardState(&keyboardSize_);
    mapKeys();
}

// Letter keys follow the keyboard layout: on a French keyboard "A" is the key that types an A.
void SdlMessages::mapKeys() {
    for (size_t key = 0; key < scancodes_.size(); ++key) {
        SDL_Scancode scancode = SDL_GetScancodeFromKey(kKeyPlaces[key].keycode);
        if (scancode == SDL_SCANCODE_UNKNOWN) scancode = kKeyPlaces[key].position;
        scancodes_[key] = scancode;
    }
}

bool SdlMessages::peek(WindowMessage& out) {
    if (quitQueued_) {
        quitQueued_ = false;
        out = {MessageKind::Quit, 0};
        return true;
    }
    if (waitingNext_ < waitingCount_) {
        out = waiting_[static_cast<size_t>(waitingNext_++)];
        return true;
    }
    if (eventsHeld_) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (translate(event, out)) return true;
    }
    return false;
}

bool SdlMessages::translate(const SDL_Event& event, WindowMessage& out) {
    switch (event.type) {
        case SDL_QUIT:
            out = {MessageKind::Quit, 0};
            return true;
        case SDL_WINDOWEVENT: {
            // Other windows (the splash) have no say in the main window's messages.
            if (window_ != nullptr && event.window.windowID != SDL_GetWindowID(window_)) return false;
            if (display_ != nullptr && asksForWholeRepaint(event.window.event)) display_->repaintWhole();
            const uint32_t flags = window_ != nullptr ? SDL_GetWindowFlags(window_) : 0;
            waitingCount_ = translateWindowEvent(event.window, flags, waiting_);
            waitingNext_ = 0;
            if (waitingCount_ == 0) return false;
            out = waiting_[static_cast<size_t>(waitingNext_++)];
            return true;
        }
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            if (display_ != nullptr) display_->markLost();
            return false;
        case SDL_KEYMAPCHANGED:
            mapKeys();
            return false;
        case SDL_KEYDOWN:
            if (event.key.repeat != 0) return false;
            for (size_t key = 0; key < scancodes_.size(); ++key) {
                if (scancodes_[key] == event.key.keysym.scancode) {
                    out = {MessageKind::KeyPressed, 0, static_cast<Key>(key)};
                    return true;
                }
            }
            return false;
        default:
            return false;
    }
}

// SDL updates the keyboard state while it pumps events, so after a pump this is the state
// of the keys now.
bool SdlMessages::isKeyHeld(Key key) {
    const size_t index = static_cast<size_t>(key);
    if (index >= scancodes_.size() || keyboard_ == nullptr) return false;
    const SDL_Scancode scancode = scancodes_[index];
    return scancode != SDL_SCANCODE_UNKNOWN && scancode < keyboardSize_ && keyboard_[scancode] != 0;
}

}  // namespace lv
