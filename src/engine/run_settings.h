#pragma once
// How the app wants its runs seeded and ended, and the engine's test hooks.
#include <cstdint>

namespace lv {

// Set by the app (or a test) between runs, through setFixedSeed and setFrameLimit (run.h);
// read by the run.
struct RunSettings {
    bool fixedSeedEnabled = false;  // setFixedSeed
    uint32_t fixedSeed = 0;         // setFixedSeed
    int64_t frameLimit = -1;        // setFrameLimit; negative: no limit
    int64_t framesBeforeLimit = 0;  // setFrameLimit: frames presented when the limit was set
};

extern RunSettings runSettings;

void resetRunSettings();

// Failures tests can force at engine start: the allocation of the picture blocks, or of the
// image palette block, fails until cleared. Written by tests only; read by startup.cpp.
struct EngineTestHooks {
    bool failPictureAllocation = false;
    bool failImagePaletteAllocation = false;
};

extern EngineTestHooks engineTestHooks;

void resetEngineTestHooks();

}  // namespace lv
