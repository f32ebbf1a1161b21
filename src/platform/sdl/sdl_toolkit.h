#pragma once
// The menu window on the desktop: Dear ImGui drawn with SDL's renderer in the one SDL window
// that a run takes full screen.
#include <memory>
#include <string>

namespace lv {

class Profile;
class Toolkit;
struct SdlBackends;

// The toolkit on the backends' window. `profile` must outlive it. Null with `error` set when
// the menu cannot be drawn (ImGui or its renderer could not start).
std::unique_ptr<Toolkit> createSdlToolkit(SdlBackends& backends, Profile& profile, std::string& error);

}  // namespace lv
