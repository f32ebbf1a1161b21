#pragma once
#include <memory>
#include <string>

namespace lv {

class VideoDevice;
class WindowMessages;
class Clock;

// The desktop backends: one SDL window for video, SDL events and keyboard state for the
// messages, and the steady clock.
struct SdlBackends {
    virtual ~SdlBackends() = default;
    virtual VideoDevice& video() = 0;
    virtual WindowMessages& messages() = 0;
    virtual Clock& clock() = 0;
};

struct SdlOptions {
    bool windowed = false;  // keep a resizable window instead of fullscreen-desktop
};

// Initialises SDL's video; null with `error` set when that fails.
std::unique_ptr<SdlBackends> createSdlBackends(const SdlOptions& options, std::string& error);

}  // namespace lv
