#include "platform/sdl/sdl_toolkit.h"

#include "platform/audio_inputs.h"
#include "platform/toolkit.h"

namespace lv {

std::unique_ptr<Toolkit> createSdlToolkit(SdlBackends&, Profile&, std::string& error) {
    error = "the menu window is not built yet";
    return nullptr;
}

std::unique_ptr<AudioInputs> createSdlAudioInputs() { return nullptr; }

}  // namespace lv
