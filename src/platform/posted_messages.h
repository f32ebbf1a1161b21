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
    // Wraps `inner`, which must outlive this queue. Keys and the main window's destruction
    // are the inner queue's.
    explicit PostedMessages(WindowMessages& inner) : inner_(inner) {}

    // Lets `drive` end its due plays before each peek, so that their notices come in order
    // with the rest. Null for none.
    void pollDevice(CdDrive* drive) { polled_ = drive; }

    // Posted messages first, then the inner queue's. Called on the main thread only.
    bool peek(WindowMessage& out) override;
    void destroyMainWindow() override { inner_.destroyMainWindow(); }
    bool isKeyDown(int32_t virtualKey) override { return inner_.isKeyDown(virtualKey); }

    // Queues a message; any thread.
    void post(const WindowMessage& message);
    // Queues a MediaNotify message with the code; any thread.
    void postMediaNotice(int32_t code) override { post({MessageKind::MediaNotify, code}); }

  private:
    WindowMessages& inner_;
    CdDrive* polled_ = nullptr;  // written by pollDevice(), main thread
    std::mutex mutex_;
    std::deque<WindowMessage> posted_;  // guarded by mutex_; written by post() and peek()
};

}  // namespace lv
