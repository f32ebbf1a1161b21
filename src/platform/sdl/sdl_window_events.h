#pragma once
// SDL's window events as the program's window messages. The menu window's loop and the
// engine's pump during a run translate them alike.
#include <SDL.h>

#include <array>
#include <cstdint>

#include "platform/messages.h"

namespace lv {

// At most two messages come of one event: the application's activation, then the window's.
using TranslatedMessages = std::array<WindowMessage, 2>;

// Fills `out` with the messages of one window event and returns how many there are (0 for
// events the program does not care about). `windowFlags` are the window's flags when the
// event is handled: they say whether the window is minimised or has the focus.
//   moved: Moved; size changed: Resized; close: Quit;
//   focus gained: Activate, then WindowActivation (1 unless minimised);
//   focus lost, minimised: Deactivate, then WindowActivation 0;
//   restored: WindowActivation (1 when it has the focus).
int32_t translateWindowEvent(const SDL_WindowEvent& event, uint32_t windowFlags,
                             TranslatedMessages& out);

}  // namespace lv
