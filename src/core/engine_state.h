#pragma once
// The ground every subsystem reads: the sizes in play, the tuning numbers of the frame loop and
// the engine's state. Each field names who writes it; everyone may read.
#include <cstdint>
#include <memory>

namespace lv {

using EffectHandler = void (*)();

// Tuning numbers of the frame loop. Fixed while the program runs; only tests change them.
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
// Colour schemes: the rows of the wave colour maps.
constexpr int32_t kColourSchemes = 10;

// The sizes in play during a run. Screen and buffer keep their values between runs.
struct Geometry {
    int32_t screenWidth = 640;   // openScreen (output), from the video mode
    int32_t screenHeight = 480;  // openScreen
    int32_t bufferWidth = 640;   // openScreen, from the buffer size and the lock setting
    int32_t bufferHeight = 480;  // openScreen
    int32_t workWidth = 640;     // selectDisplay (engine/commands): the work area, rows workWidth apart
    int32_t workHeight = 480;    // selectDisplay
};

// The engine's state. Everything here is written on the engine thread by the engine folder
// (engine/): the comments name the files. "Kept" fields survive from one run to the next.
struct EngineState {
    int32_t flameIndex = 0;   // commands.cpp (selection), run.cpp (start)
    int32_t waveIndex = 0;    // commands.cpp (selectWave)
    int32_t displayIndex = 0;  // commands.cpp, run.cpp (start)
    EffectHandler flameHandler = nullptr;    // commands.cpp (selectFlame)
    EffectHandler waveHandler = nullptr;     // commands.cpp (selectWave)
    EffectHandler displayHandler = nullptr;  // commands.cpp (selectDisplay)

    int32_t paletteIndex = 0;      // kept; palette_select.cpp (setPalette), run.cpp (start)
    int32_t colourScheme = 0;      // kept; commands.cpp
    int32_t translationIndex = 0;  // kept; commands.cpp, run.cpp (start)
    int32_t lock = 0;              // kept; commands.cpp (L)
    int32_t changePending = 0;     // commands.cpp, run.cpp, images.cpp (a flash cancels it)
    int32_t changedThisTurn = 0;   // commands.cpp, run.cpp, images.cpp
    int32_t quit = 0;              // commands.cpp (Escape), run.cpp (each turn)
    int32_t stop = 0;              // run.cpp (requestStop, from the window procedure)
    int32_t interludeKind = 0;     // kept; commands.cpp (changeEverything)
    int32_t imageIndex = 0;        // kept; images.cpp
    int32_t imagePending = 0;      // kept; commands.cpp (countdown), images.cpp
    int32_t imageCountdown = 0;    // commands.cpp (countdown), run.cpp (start)
    int32_t flameHold = 0;         // kept; images.cpp (set), run.cpp (counted down)
    int32_t silenceCounter = 0;    // kept; run.cpp
    int32_t musicReturned = 0;     // kept; run.cpp
    int32_t loudCounter = 0;       // kept; run.cpp
    int32_t messageIndex = 0;      // kept; run.cpp
    int32_t messageRow = 42;       // kept; run.cpp
    int32_t savedPalette = 0;      // run.cpp (each turn)
    int32_t statusFlame = 0;       // run.cpp (each turn): the numbers the status line shows
    int32_t statusWave = 0;        // run.cpp
    int32_t statusDisplay = 0;     // run.cpp

    // The two picture blocks of a run, bufferWidth x bufferHeight each: allocated by
    // startup.cpp at engine start and freed at engine stop.
    std::unique_ptr<uint8_t[]> pictureBlocks[2];
    // Views of the two blocks: effects draw into the work buffer; the translation table and
    // the mirroring display modes compose into the second one. swapBuffers exchanges them.
    // Tests may point them at buffers of their own.
    uint8_t* workBuffer = nullptr;
    uint8_t* secondBuffer = nullptr;
};

extern Geometry geometry;
extern EngineState engine;

// Exchanges the roles of the work buffer and the second buffer.
void swapBuffers();

// Puts the constants, geometry and engine state back to their program-start values, freeing
// the picture blocks.
void resetEngineState();

}  // namespace lv
