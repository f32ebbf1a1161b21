#pragma once
// The program on the desktop: the menu window over the SDL backends, with the user's profile,
// the CD drive, the sound inputs to choose from and the chosen input opened for each run.
#include <optional>

namespace lv {

struct AppOptions;
struct SdlBackends;

// Call with the backends installed in the platform and the data folder current. Returns
// the exit status once the window closed; nothing when the menu cannot be drawn (the reason
// was printed), so the caller runs the visualizer directly instead.
std::optional<int> runMenuWindow(const AppOptions& options, SdlBackends& backends);

}  // namespace lv
