#pragma once

namespace lv {

// Puts every subsystem back to its program-start state: the screen output (closing it), sound
// capture (closing it), the settings, the engine and its run control, the random generator,
// the effects and the resources. For tests and tools that run the engine more than once in
// one process.
void resetProgramState();

}  // namespace lv
