/*
 * Holds the run settings and test hooks, and resets each to its defaults.
 */
#include "engine/run_settings.h"

namespace lv {

RunSettings runSettings;
EngineTestHooks engineTestHooks;

void resetRunSettings() { runSettings = RunSettings{}; }
void resetEngineTestHooks() { engineTestHooks = EngineTestHooks{}; }

}  // namespace lv
