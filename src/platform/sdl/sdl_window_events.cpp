/*
 * Turns one SDL window event into up to two window messages in `out` and returns the count; the
 * window's flags, read when the event is handled, decide the activation values for focus gained
 * and restored.
 */
#include "platform/sdl/sdl_window_events.h"

namespace lv {

int32_t translateWindowEvent(const SDL_WindowEvent& event, uint32_t windowFlags,
                             TranslatedMessages& out) {
    const bool minimised = (windowFlags & SDL_WINDOW_MINIMIZED) != 0;
    const bool focused = (windowFlags & SDL_WINDOW_INPUT_FOCUS) != 0;
    switch (event.event) {
        case SDL_WINDOWEVENT_MOVED:
            out[0] = {MessageKind::Moved, 0};
            return 1;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out[0] = {MessageKind::Resized, 0};
            return 1;
        case SDL_WINDOWEVENT_CLOSE:
            out[0] = {MessageKind::Quit, 0};
            return 1;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out[0] = {MessageKind::Activate, 1};
            // Example: focus gained while the flags still say minimised gives Activate 1, then
            // WindowActivation 0.
            out[1] = {MessageKind::WindowActivation, minimised ? 0 : 1};
            return 2;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        // Falls through, so minimising sends the same pair as losing focus.
        case SDL_WINDOWEVENT_MINIMIZED:
            out[0] = {MessageKind::Deactivate, 0};
            out[1] = {MessageKind::WindowActivation, 0};
            return 2;
        case SDL_WINDOWEVENT_RESTORED:
            out[0] = {MessageKind::WindowActivation, focused ? 1 : 0};
            return 1;
        default:
            // `out` is left untouched here.
            return 0;
    }
}

}  // namespace lv
