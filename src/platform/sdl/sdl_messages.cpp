#include "platform/sdl/sdl_messages.h"

#include "platform/sdl/sdl_display.h"

namespace lv {

namespace {

// The SDL key behind a virtual-key code, for the keys that have one here: letters, digits,
// Escape, Space, Return, Tab and Backspace.
SDL_Keycode keycodeFor(int32_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return SDLK_a + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9') return SDLK_0 + (virtualKey - '0');
    switch (virtualKey) {
        case 0x08: return SDLK_BACKSPACE;
        case 0x09: return SDLK_TAB;
        case 0x0D: return SDLK_RETURN;
        case kKeyEscape: return SDLK_ESCAPE;
        case kKeySpace: return SDLK_SPACE;
        default: return SDLK_UNKNOWN;
    }
}

// Where a key sits on a US keyboard: used for letters the current layout does not have.
SDL_Scancode positionFor(int32_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (virtualKey - 'A'));
    }
    if (virtualKey == '0') return SDL_SCANCODE_0;
    if (virtualKey >= '1' && virtualKey <= '9') {
        return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (virtualKey - '1'));
    }
    return SDL_SCANCODE_UNKNOWN;
}

}  // namespace

SdlMessages::SdlMessages(SdlDisplay* display, SDL_Window* window) : display_(display), window_(window) {
    keyboard_ = SDL_GetKeyboardState(&keyboardSize_);
    mapKeys();
}

// Letter keys follow the keyboard layout, as virtual-key codes do: on a French keyboard
// "A" is the key that types an A.
void SdlMessages::mapKeys() {
    for (int32_t key = 0; key < 256; ++key) {
        SDL_Keycode keycode = keycodeFor(key);
        SDL_Scancode scancode = keycode == SDLK_UNKNOWN ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromKey(keycode);
        if (scancode == SDL_SCANCODE_UNKNOWN) scancode = positionFor(key);
        scancodes_[static_cast<size_t>(key)] = scancode;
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
            // Remembered until asked about, so that a key released before the next poll counts.
            if (event.key.repeat == 0) {
                for (size_t key = 0; key < scancodes_.size(); ++key) {
                    if (scancodes_[key] == event.key.keysym.scancode) pressed_[key] = true;
                }
            }
            return false;
        default:
            return false;
    }
}

// SDL updates the keyboard state while it pumps events, so after a pump this is the state
// of the keys now; a press seen in the events since the key was last asked about counts once.
bool SdlMessages::isKeyDown(int32_t virtualKey) {
    if (virtualKey < 0 || virtualKey >= 256 || keyboard_ == nullptr) return false;
    const size_t key = static_cast<size_t>(virtualKey);
    const bool wasPressed = pressed_[key];
    pressed_[key] = false;
    const SDL_Scancode scancode = scancodes_[key];
    const bool held = scancode != SDL_SCANCODE_UNKNOWN && scancode < keyboardSize_ && keyboard_[scancode] != 0;
    return held || wasPressed;
}

}  // namespace lv
