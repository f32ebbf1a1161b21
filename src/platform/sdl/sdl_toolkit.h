#pragma once
// The menu window on the desktop: Dear ImGui drawn with SDL's renderer in the one SDL window
// that a run takes full screen, with its message boxes and dialogs and the splash window.
#include <memory>
#include <string>

#include "platform/frame_window.h"
#include "platform/modal_dialogs.h"
#include "platform/splash_screen.h"

namespace lv {

class InstanceClaim;
struct SdlBackends;

// The frame, its modal boxes and the splash share one event loop, so one object serves all
// three parts.
class SdlToolkit : public FrameWindow, public ModalDialogs, public SplashScreen {};

// The toolkit on the backends' window. The frame's loop restores and raises the window when
// `instance` reports a raise request; `instance` must outlive the toolkit. Null with `error`
// set when the menu cannot be drawn (ImGui or its renderer could not start).
std::unique_ptr<SdlToolkit> createSdlToolkit(SdlBackends& backends, InstanceClaim& instance,
                                             std::string& error);

}  // namespace lv
