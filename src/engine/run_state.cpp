/*
 * Holds the run state and restores it to its default value.
 */
#include "engine/run_state.h"

namespace lv {

RunState runState;

void resetRunState() { runState = RunState{}; }

}  // namespace lv
