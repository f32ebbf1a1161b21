#pragma once
// The engine's own control state: how runs are seeded and ended, the key command last seen,
// and what went wrong. Everything here is written on the engine thread by engine/ files,
// named per field; the app sets the first three between runs.
#include <cstdint>
#include <string>

#include "engine/keys.h"

namespace lv {

struct RunState {
    bool fixedSeedEnabled = false;  // setFixedSeed (app, between runs)
    uint32_t fixedSeed = 0;         // setFixedSeed
    int64_t frameLimit = -1;        // setFrameLimit (app, between runs); negative: no limit
    int64_t framesBeforeLimit = 0;  // setFrameLimit: frames presented when the limit was set
    Command recordedCommand = Command::None;  // pollKeys (keys.cpp)
    // Row counts of the flame, wave and display tables; counted on first use by commands.cpp.
    int32_t flameRows = -1;
    int32_t waveRows = -1;
    int32_t displayRows = -1;
    // Why the last run could not start, and the exit status that goes with it (0: it started).
    // Written by runVisualizer and startEngine (run.cpp).
    std::string runError;
    int32_t runExitCode = 0;
    // Test hooks: make the allocation of the picture blocks, or of the image palette block,
    // fail until cleared. Written by tests only.
    bool failPictureAllocation = false;
    bool failImagePaletteAllocation = false;
};

extern RunState runState;

void resetRunState();

}  // namespace lv
