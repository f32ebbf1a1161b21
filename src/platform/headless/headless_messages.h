#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "platform/messages.h"

namespace lv {

// A scripted message queue and keyboard. A "poll" starts with the first peek after the
// queue last ran dry; scripted events are keyed by poll number (the first poll is 1).
class HeadlessMessages : public WindowMessages {
public:
    bool peek(WindowMessage& out) override;
    bool isKeyHeld(Key key) override { return keys_[static_cast<size_t>(key)]; }
    void destroyMainWindow() override { post({MessageKind::Quit, 0}); }

    void post(const WindowMessage& message) { queue_.push_back(message); }
    // Holds a key down or lets it go; no press is reported (scriptTap() reports one).
    void setKey(Key key, bool down);

    // Script: at the start of poll `pollNumber`, set a key's state or queue a message.
    void scriptKey(int64_t pollNumber, Key key, bool down);
    void scriptMessage(int64_t pollNumber, const WindowMessage& message);
    // Holds a key down for polls first..last inclusive.
    void scriptKeyHeld(int64_t first, int64_t last, Key key);
    // A key pressed and released again before poll `pollNumber` looks at the keys.
    void scriptTap(int64_t pollNumber, Key key);

    int64_t pollCount() const { return polls_; }
    void reset();

private:
    struct ScriptEvent {
        int64_t poll;
        bool isKey;
        Key key;
        bool down;  // for a key: held down, or released; a tap is down and released at once
        bool tap;
        WindowMessage message;
    };
    void startPoll();

    std::vector<WindowMessage> queue_;
    size_t queueHead_ = 0;
    std::vector<ScriptEvent> script_;
    std::array<bool, kKeyCount> keys_{};
    int64_t polls_ = 0;
    bool inPump_ = false;
};

}  // namespace lv
