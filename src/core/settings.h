#pragma once
#include <cstdint>

namespace lv {

// Screen and buffer sizes the settings can name.
struct ModeSize {
    int32_t width;
    int32_t height;
};
// The size a video mode or buffer size setting stands for: 320 is 320x200, 800 is 800x600,
// anything else 640x480.
constexpr ModeSize modeSize(int32_t setting) {
    if (setting == 320) return {320, 200};
    if (setting == 800) return {800, 600};
    return {640, 480};
}

// The user's settings. Written between runs by whoever drives the program (the command line
// in app/, then the menu window in shell/: its setting commands and the audio input choice);
// read by the engine and the outputs. The one write during a run: openScreen clears
// use3dRenderer when the 3D renderer cannot be opened.
struct VisualizerSettings {
    int32_t videoMode = 640;         // 320: 320x200, 800: 800x600, otherwise 640x480
    int32_t bufferSize = 640;        // same sizes for the work buffer
    bool lockBufferToScreen = true;  // the buffer takes the screen size
    bool noVideo = false;            // run without setting a mode or presenting
    bool textOnScreen = false;       // draw the status line
    bool demoMode = false;           // make up a signal instead of capturing sound
    int32_t frameRateLimit = 16;     // frame period in ms; 0 turns pacing off
    bool use3dRenderer = true;       // draw the picture as a 3D landscape
};

extern VisualizerSettings settings;

// Back to the program-start settings.
void resetSettings();

}  // namespace lv
