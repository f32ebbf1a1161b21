#pragma once
// Window messages and live key state, as the engine's message pump sees them.
#include <cstdint>

namespace lv {

// Virtual-key codes of the keys the engine reads.
enum VirtualKey : int32_t {
    kKeyEscape = 0x1B,
    kKeySpace = 0x20,
    kKeyA = 0x41,
    kKeyD = 0x44,
    kKeyF = 0x46,
    kKeyL = 0x4C,
    kKeyP = 0x50,
    kKeyT = 0x54,
    kKeyW = 0x57,
    kKeyX = 0x58,
};

enum class MessageKind : int32_t {
    Activate,    // the application became active
    Deactivate,  // the application became inactive: a run in progress must stop
    Quit,        // the application was asked to end (main window destroyed or closed)
    MediaNotify,  // a media play ended; param is its MediaNotice code (media_control.h)
    Moved,        // the main window moved
    Resized,      // the main window changed size
    WindowActivation,  // the main window's activation changed; param 1: active and not
                       // minimised, 0: inactive or minimised
    Other,
};

struct WindowMessage {
    MessageKind kind = MessageKind::Other;
    int32_t param = 0;
};

using WindowProcedure = void (*)(const WindowMessage&);

// The main window's message queue and the keyboard, as the engine's message pump sees them.
// Everything is called on the engine (user-interface) thread.
class WindowMessages {
public:
    virtual ~WindowMessages() = default;

    // Removes the next waiting message and puts it in `out`. Called by the pump until it
    // returns false, which means the queue is empty for now (never an error).
    virtual bool peek(WindowMessage& out) = 0;
    // Asks the application to end: queues a Quit message, as destroying the main window does.
    // Called when the display cannot be opened for a run.
    virtual void destroyMainWindow() = 0;
    // True while the key with this virtual-key code is held down at this moment, and also once
    // for a key that was pressed since it was last asked about, even if it is up again: a quick
    // tap between two polls is not lost. Called after the queue ran dry. Unknown codes are
    // never down.
    virtual bool isKeyDown(int32_t virtualKey) = 0;

    // Hands the message to the main window's procedure (none installed: dropped).
    void dispatch(const WindowMessage& message) {
        if (procedure_ != nullptr) procedure_(message);
    }
    void setWindowProcedure(WindowProcedure procedure) { procedure_ = procedure; }

private:
    WindowProcedure procedure_ = nullptr;
};

}  // namespace lv
