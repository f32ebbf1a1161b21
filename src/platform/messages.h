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
    Other,
};

struct WindowMessage {
    MessageKind kind = MessageKind::Other;
    int32_t param = 0;
};

using WindowProcedure = void (*)(const WindowMessage&);

class WindowMessages {
public:
    virtual ~WindowMessages() = default;

    // Removes the next waiting message; false when the queue is empty.
    virtual bool peek(WindowMessage& out) = 0;
    // Asks the application to end: queues a Quit message, as destroying the main window does.
    virtual void destroyMainWindow() = 0;

    // True while the key is down at this moment.
    bool isKeyDown(int32_t virtualKey) {
        return isInjected(virtualKey) || isDeviceKeyDown(virtualKey);
    }

    // Hands the message to the main window's procedure.
    void dispatch(const WindowMessage& message) {
        if (procedure_ != nullptr) procedure_(message);
    }
    void setWindowProcedure(WindowProcedure procedure) { procedure_ = procedure; }

    // Holds a key down on behalf of the program (used to end a run after a frame count).
    void injectKeyDown(int32_t virtualKey) { setInjected(virtualKey, true); }
    void releaseInjectedKeys() { injected_[0] = injected_[1] = injected_[2] = injected_[3] = 0; }

protected:
    virtual bool isDeviceKeyDown(int32_t virtualKey) = 0;

private:
    bool isInjected(int32_t key) const {
        return key >= 0 && key < 256 && ((injected_[key >> 6] >> (key & 63)) & 1u) != 0;
    }
    void setInjected(int32_t key, bool down) {
        if (key < 0 || key >= 256) return;
        uint64_t bit = uint64_t{1} << (key & 63);
        injected_[key >> 6] = down ? (injected_[key >> 6] | bit) : (injected_[key >> 6] & ~bit);
    }

    WindowProcedure procedure_ = nullptr;
    uint64_t injected_[4] = {0, 0, 0, 0};
};

}  // namespace lv
