#include "platform/sdl/sdl_backends.h"

namespace lv {

std::unique_ptr<SdlBackends> createSdlBackends(const SdlOptions&, std::string& error) {
    error = "the desktop display backend is not available in this build";
    return nullptr;
}

}  // namespace lv
