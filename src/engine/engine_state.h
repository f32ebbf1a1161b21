#pragma once
#include <cstdint>

namespace lv {

using EffectHandler = void (*)();

// Tuning numbers of the frame loop. Fixed while the program runs; tests may vary them.
struct EngineConstants {
    int32_t minFramesPerBurst = 200;
    int32_t extraFramesPerBurst = 750;  // a burst lasts rnd() % extra + min frames
    int32_t musicReturnSilence = 1;     // quiet frames that arm the music-return trigger
    int32_t quietLevel = 4;             // peak-to-peak range at or below which a frame is quiet
    int32_t loudLevel = 220;            // range above which a frame is loud
    int32_t loudFramesPerChange = 64;   // loud frames that end a burst; 0 turns counting off
};

extern EngineConstants engineConstants;

// Silence messages: drawn once the silence counter passes the first number, restarted once
// it passes the second.
constexpr int32_t kSilenceShowAfter = 255;
constexpr int32_t kSilenceRestartAfter = 512;
constexpr int32_t kSilenceMessageCount = 20;
constexpr int32_t kSilenceRowRange = 80;
constexpr int32_t kBurstClearRows = 4;

// The sizes in play during a run. Screen and buffer keep their values between runs.
struct Geometry {
    int32_t screenWidth = 640;
    int32_t screenHeight = 480;
    int32_t bufferWidth = 640;
    int32_t bufferHeight = 480;
    int32_t workWidth = 640;  // the work area, rows workWidth apart
    int32_t workHeight = 480;
};

// The engine's global state. Field comments give what survives between runs.
struct EngineState {
    int32_t flameIndex = 0;
    int32_t waveIndex = 0;
    int32_t displayIndex = 0;
    EffectHandler flameHandler = nullptr;
    EffectHandler waveHandler = nullptr;
    EffectHandler displayHandler = nullptr;

    int32_t paletteIndex = 0;      // kept between runs
    int32_t colourScheme = 0;      // kept
    int32_t translationIndex = 0;  // kept
    int32_t lock = 0;              // kept
    int32_t changePending = 0;
    int32_t changedThisTurn = 0;
    int32_t quit = 0;
    int32_t stop = 0;
    int32_t interludeKind = 0;  // kept
    int32_t imageIndex = 0;     // kept
    int32_t imagePending = 0;   // kept
    int32_t imageCountdown = 0;
    int32_t flameHold = 0;       // kept
    int32_t silenceCounter = 0;  // kept
    int32_t musicReturned = 0;   // kept
    int32_t loudCounter = 0;     // kept
    int32_t messageIndex = 0;    // kept
    int32_t messageRow = 42;     // kept
    int32_t savedPalette = 0;
    int32_t statusFlame = 0;
    int32_t statusWave = 0;
    int32_t statusDisplay = 0;

    uint8_t* workBuffer = nullptr;
    uint8_t* secondBuffer = nullptr;
};

extern Geometry geometry;
extern EngineState engine;

// Exchanges the roles of the work buffer and the second buffer.
void swapBuffers();

// Puts settings, constants, geometry and engine state back to their program-start values.
// Buffers must already be freed.
void resetEngineForTests();

}  // namespace lv
