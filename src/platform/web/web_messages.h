#pragma once
#include "platform/messages.h"

namespace lv {

// The page's keyboard and its requests to end a run. The page queues the run's keys as they go
// down (auto-repeat left out; letters by what they type, so they follow the layout) and keeps
// the set of held ones; leaving the page or the Stop button queues a deactivation, closing it
// a quit.
class WebMessages : public WindowMessages {
public:
    bool peek(WindowMessage& out) override;
    void destroyMainWindow() override;
    bool isKeyHeld(Key key) override;
};

}  // namespace lv
