#pragma once
// The one place the CD functions reach the user's settings.
#include <cstdint>

#include "core/settings.h"

namespace lv {

// True (1) while the program holds the CD audio device open and offers its controls.
inline int32_t& cdControlsEnabledSetting() {
    return settings.cdControlsEnabled;
}

}  // namespace lv
