#pragma once
// The main window's message queue as the program sees it: the backend's own messages, with
// messages other threads post in front of them.
#include <deque>
#include <mutex>

#include "platform/cd_player.h"
#include "platform/messages.h"

namespace lv {

class PostedMessages : public WindowMessages, public MediaNoticeTarget {
  public:
    // Wraps `inner`, which must outlive this queue. Keys and the quit request are the inner
    // queue's.
    explicit PostedMessages(WindowMessages& inner) : inner_(inner) {}

    // Lets `drive` end its due plays before each peek, so that their notices come in order
    // with the rest. Null for none.
    void pollDevice(CdDrive* drive) { polled_ = drive; }

    // Polls the device (see pollDevice), then gives the posted messages first, then the inner
    // queue's; false when both are empty. Called on the main thread only.
    bool peek(WindowMessage& out) override;
    // The inner queue's quit request. Main thread.
    void destroyMainWindow() override { inner_.destroyMainWindow(); }
    // The inner queue's keyboard. Main thread.
    bool isKeyHeld(Key key) override { return inner_.isKeyHeld(key); }

    // Queues a message, handed out by a later peek() in posting order; any thread.
    void post(const WindowMessage& message);
    // Queues a MediaNotify message with the code; any thread. This is the part the CD player
    // sees (as a MediaNoticeTarget).
    void postMediaNotice(int32_t code) override { post({MessageKind::MediaNotify, code}); }

  private:
    WindowMessages& inner_;
    CdDrive* polled_ = nullptr;  // written by pollDevice(), main thread
    std::mutex mutex_;
    std::deque<WindowMessage> posted_;  // guarded by mutex_; written by post() and peek()
};

}  // namespace lv
