#pragma once
#include <cstdint>

namespace lv {

// The user's settings, set from the menu between runs and read by the engine and outputs.
struct VisualizerSettings {
    int32_t videoMode = 640;         // 320: 320x200, 800: 800x600, otherwise 640x480
    int32_t bufferSize = 640;        // same sizes for the work buffer
    int32_t lockBufferToScreen = 1;  // the buffer takes the screen size
    int32_t noVideo = 0;             // run without setting a mode or presenting
    int32_t textOnScreen = 0;        // draw the status line
    int32_t demoMode = 0;            // make up a signal instead of capturing sound
    int32_t frameRateLimit = 16;     // frame period in ms; 0 turns pacing off
    int32_t use3dfx = 1;             // render through the 3D accelerator
    int32_t cdControlsEnabled = 1;   // drive the CD player
};

extern VisualizerSettings settings;

}  // namespace lv
