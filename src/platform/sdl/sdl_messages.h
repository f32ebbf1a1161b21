#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>

#include "platform/messages.h"
#include "platform/sdl/sdl_window_events.h"

namespace lv {

class SdlDisplay;

// SDL's events as the program's window messages, and SDL's keyboard state under the program's
// key names.
class SdlMessages : public WindowMessages {
public:
    // `window` is the main window whose events count; null: every window's.
    explicit SdlMessages(SdlDisplay* display, SDL_Window* window = nullptr);

    // Pumps SDL's events and returns the next one that means something to the program.
    // While the menu window holds the events, gives only a quit request made here.
    // A key going down becomes a KeyPressed message.
    bool peek(WindowMessage& out) override;
    bool isKeyHeld(Key key) override;
    void destroyMainWindow() override { quitQueued_ = true; }

    // Called by the menu window's loop: while it holds SDL's events (true) it reads them
    // itself, and peek() leaves them to it; a run's pump reads them again (false).
    void holdEvents(bool held) { eventsHeld_ = held; }
    bool eventsHeld() const { return eventsHeld_; }

private:
    bool translate(const SDL_Event& event, WindowMessage& out);
    void mapKeys();

    SdlDisplay* display_;
    SDL_Window* window_;
    bool quitQueued_ = false;
    bool eventsHeld_ = false;       // written by holdEvents(), the menu window's loop
    TranslatedMessages waiting_{};  // the rest of the last window event's messages
    int32_t waitingCount_ = 0;
    int32_t waitingNext_ = 0;
    const Uint8* keyboard_ = nullptr;
    int keyboardSize_ = 0;
    std::array<SDL_Scancode, kKeyCount> scancodes_{};  // by Key; written by mapKeys()
};

}  // namespace lv
