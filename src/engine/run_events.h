#pragma once
// What a run hands back to the window that started it.
#include "platform/messages.h"

namespace lv {

// The window behind a run: it receives the window's messages while the run pumps them. The
// shell's main frame is one; a run without a window passes none.
class RunEventHandler {
public:
    virtual ~RunEventHandler() = default;

    // Called by the run's message pump, on the engine thread, once for each message it takes
    // from the queue during the run, in queue order, except key presses (the key poll keeps
    // those). The pump has already acted on the message: Deactivate and Quit have asked the
    // run to stop. The handler may call requestStop() too (run.h); it must not start a run.
    virtual void onRunMessage(const WindowMessage& message) = 0;
};

}  // namespace lv
