#pragma once
#include <memory>

#include "platform/audio_output.h"

namespace lv {

// Plays through SDL's default audio output, keeping about 100 ms queued. Initialises SDL's
// audio itself.
std::unique_ptr<AudioOutput> createSdlAudioOutput();

}  // namespace lv
