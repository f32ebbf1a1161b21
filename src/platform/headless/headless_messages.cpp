/*
 * Replays scripted key states and messages against a poll counter. The first peek after the queue
 * ran dry starts a poll, which applies the events scripted for that poll number. peek then drains
 * the queue until it reports empty. Events scripted for a poll number already passed are never
 * applied.
 */
#include "platform/headless/headless_messages.h"

namespace lv {

void HeadlessMessages::setKey(Key key, bool down) { keys_[static_cast<size_t>(key)] = down; }

void HeadlessMessages::scriptKey(int64_t pollNumber, Key key, bool down) {
    script_.push_back({pollNumber, true, key, down, false, {}});
}

void HeadlessMessages::scriptTap(int64_t pollNumber, Key key) {
    script_.push_back({pollNumber, true, key, false, true, {}});
}

void HeadlessMessages::scriptMessage(int64_t pollNumber, const WindowMessage& message) {
    script_.push_back({pollNumber, false, Key::Escape, false, false, message});
}

void HeadlessMessages::scriptKeyHeld(int64_t first, int64_t last, Key key) {
    scriptKey(first, key, true);
    // The release lands at the start of poll last + 1, so the key reads as held for polls first
    // through last.
    scriptKey(last + 1, key, false);
}

void HeadlessMessages::startPoll() {
    ++polls_;
    for (const ScriptEvent& event : script_) {
        if (event.poll != polls_) continue;
        // A tap only queues a KeyPressed message and leaves the key's held state unchanged.
        if (event.isKey && event.tap) {
            post({MessageKind::KeyPressed, 0, event.key});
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
        // Once the head reaches the end, the vector is emptied, so the queue does not grow from
        // poll to poll.
        if (queueHead_ == queue_.size()) {
            queue_.clear();
            queueHead_ = 0;
        }
        return true;
    }
    // Reporting empty ends the poll, so the next peek begins a new one.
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
