#pragma once
// The ground every subsystem reads: the sizes in play, the tuning numbers of the frame loop and
// the engine's state. Each field names who writes it; everyone may read.
#include <cstdint>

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
    // openScreen (output/screen.cpp) from the video mode, or the 3D view's opening
    // (output/renderer3d.cpp) with its fixed sizes.
    int32_t screenWidth = 640;
    int32_t screenHeight = 480;
    // openScreen, from the buffer size and the lock setting; the 3D view's opening.
    int32_t bufferWidth = 640;
    int32_t bufferHeight = 480;
    // The work area, rows workWidth apart: selectDisplay (engine/commands.cpp) from the display
    // mode, runInterlude (engine/interlude.cpp) the whole buffer.
    int32_t workWidth = 640;
    int32_t workHeight = 480;
};

// What the engine shows the layers below it: the two picture buffers, the colour scheme, the
// interlude kind, the translation table and the numbers on the status line. The engine keeps
// the rest of its state to itself. Each field names its writer; "kept" fields survive from one
// run to the next.
struct EngineState {
    int32_t colourScheme = 0;      // kept; engine/commands.cpp
    int32_t interludeKind = 0;     // kept; engine/commands.cpp (changeEverything)
    int32_t translationIndex = 0;  // kept; engine/commands.cpp, engine/run.cpp (start)
    int32_t statusFlame = 0;       // engine/run.cpp (each turn): the numbers the status line shows
    int32_t statusWave = 0;        // engine/run.cpp
    int32_t statusDisplay = 0;     // engine/run.cpp

    // Views of the engine's two picture blocks (engine/startup.cpp points them at the blocks at
    // engine start and clears them at stop): effects draw into the work buffer; the translation
    // table and the mirroring display modes compose into the second one. swapBuffers exchanges
    // them: the translation table (resources/translation.cpp) calls it after each pass. Tests
    // may point them at buffers of their own.
    uint8_t* workBuffer = nullptr;
    uint8_t* secondBuffer = nullptr;
};

extern Geometry geometry;
extern EngineState engine;

// Exchanges the roles of the work buffer and the second buffer.
void swapBuffers();

// Puts the constants, geometry and engine state back to their program-start values (the
// buffer views only: the blocks are the engine's).
void resetEngineState();

}  // namespace lv
