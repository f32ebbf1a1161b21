/*
 * Defines the user's settings and puts them back to program-start values.
 */
#include "core/settings.h"

namespace lv {

VisualizerSettings settings;

void resetSettings() { settings = VisualizerSettings{}; }

}  // namespace lv
