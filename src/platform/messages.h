#pragma once
// The main window's events and the keyboard, as the engine's message pump sees them.
#include <cstdint>

namespace lv {

// The keys the program reads, under its own names. The backend decides which physical key is
// which: letters follow the keyboard layout (on a French keyboard A is the key that types an A).
enum class Key : uint8_t {
    Escape,
    Space,
    A,
    D,
    F,
    L,
    P,
    T,
    W,
    X,
};
constexpr int32_t kKeyCount = 10;

enum class MessageKind : int32_t {
    Activate,    // the application became active
    Deactivate,  // the application became inactive: a run in progress must stop
    Quit,        // the application was asked to end (main window destroyed or closed)
    MediaNotify,  // a media play ended; param is its CdNotice code (cdaudio/cd_device.h)
    Moved,        // the main window moved
    Resized,      // the main window changed size
    WindowActivation,  // the main window's activation changed; param 1: active and not
                       // minimised, 0: inactive or minimised
    KeyPressed,   // `key` went down (auto-repeat is not reported); it may be up again already
    Other,
};

struct WindowMessage {
    MessageKind kind = MessageKind::Other;
    int32_t param = 0;
    Key key = Key::Escape;  // for KeyPressed only
};

// The main window's event queue and the keyboard. Everything is called on the engine
// (user-interface) thread. A backend only reports: what a key press means, and how long it
// counts, is the engine's business.
class WindowMessages {
public:
    virtual ~WindowMessages() = default;

    // Removes the next waiting message and puts it in `out`. Called by the engine's pump (and
    // between runs by the toolkit's loop) until it returns false, which means the queue is
    // empty for now (never an error).
    virtual bool peek(WindowMessage& out) = 0;
    // Asks the application to end: queues a Quit message, as closing the main window does.
    // Called when the display cannot be opened for a run.
    virtual void destroyMainWindow() = 0;
    // True while `key` is held down at this moment. Called by the key poll after the queue
    // ran dry, so the state includes every event taken so far. A backend without a keyboard
    // answers false.
    virtual bool isKeyHeld(Key key) = 0;
};

}  // namespace lv
