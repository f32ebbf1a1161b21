#include "platform/headless/headless_messages.h"

namespace lv {

void HeadlessMessages::setKey(int32_t virtualKey, bool down) {
    if (virtualKey >= 0 && virtualKey < 256) keys_[static_cast<size_t>(virtualKey)] = down;
}

bool HeadlessMessages::isKeyDown(int32_t virtualKey) {
    return virtualKey >= 0 && virtualKey < 256 && keys_[static_cast<size_t>(virtualKey)];
}

void HeadlessMessages::scriptKey(int64_t pollNumber, int32_t virtualKey, bool down) {
    script_.push_back({pollNumber, true, virtualKey, down, {}});
}

void HeadlessMessages::scriptMessage(int64_t pollNumber, const WindowMessage& message) {
    script_.push_back({pollNumber, false, 0, false, message});
}

void HeadlessMessages::scriptKeyHeld(int64_t first, int64_t last, int32_t virtualKey) {
    scriptKey(first, virtualKey, true);
    scriptKey(last + 1, virtualKey, false);
}

void HeadlessMessages::startPoll() {
    ++polls_;
    for (const ScriptEvent& event : script_) {
        if (event.poll != polls_) continue;
        if (event.isKey) {
            setKey(event.key, event.down);
        } else {
            post(event.message);
        }
    }
}

bool HeadlessMessages::peek(WindowMessage& out) {
    if (!inPump_) {
        inPump_ = true;
        startPoll();
    }
    if (queueHead_ < queue_.size()) {
        out = queue_[queueHead_++];
        if (queueHead_ == queue_.size()) {
            queue_.clear();
            queueHead_ = 0;
        }
        return true;
    }
    inPump_ = false;
    return false;
}

void HeadlessMessages::reset() {
    queue_.clear();
    queueHead_ = 0;
    script_.clear();
    keys_.fill(false);
    polls_ = 0;
    inPump_ = false;
}

}  // namespace lv
