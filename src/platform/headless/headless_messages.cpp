#include "platform/headless/headless_messages.h"

namespace lv {

void HeadlessMessages::setKey(int32_t virtualKey, bool down) {
    if (virtualKey >= 0 && virtualKey < 256) keys_[static_cast<size_t>(virtualKey)] = down;
}

bool HeadlessMessages::isKeyDown(int32_t virtualKey) {
    if (virtualKey < 0 || virtualKey >= 256) return false;
    const size_t key = static_cast<size_t>(virtualKey);
    const bool tapped = tapped_[key];
    tapped_[key] = false;
    return keys_[key] || tapped;
}

void HeadlessMessages::scriptKey(int64_t pollNumber, int32_t virtualKey, bool down) {
    script_.push_back({pollNumber, true, virtualKey, down, false, {}});
}

void HeadlessMessages::scriptTap(int64_t pollNumber, int32_t virtualKey) {
    script_.push_back({pollNumber, true, virtualKey, false, true, {}});
}

void HeadlessMessages::scriptMessage(int64_t pollNumber, const WindowMessage& message) {
    script_.push_back({pollNumber, false, 0, false, false, message});
}

void HeadlessMessages::scriptKeyHeld(int64_t first, int64_t last, int32_t virtualKey) {
    scriptKey(first, virtualKey, true);
    scriptKey(last + 1, virtualKey, false);
}

void HeadlessMessages::startPoll() {
    ++polls_;
    for (const ScriptEvent& event : script_) {
        if (event.poll != polls_) continue;
        if (event.isKey && event.tap) {
            if (event.key >= 0 && event.key < 256) tapped_[static_cast<size_t>(event.key)] = true;
        } else if (event.isKey) {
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
    tapped_.fill(false);
    polls_ = 0;
    inPump_ = false;
}

}  // namespace lv
