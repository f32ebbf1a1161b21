#pragma once
// The engine's own state: what it has chosen, its counters and flags, the key poll, the picture
// blocks it owns and how the last run ended. Only engine/ writes it (each field names the file),
// and nothing below the engine reads it; what lower layers read is `engine` (core/engine_state.h).
// Everything lives on the engine thread. "Kept" fields survive from one run to the next.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/sound_frame.h"
#include "core/engine_state.h"
#include "engine/keys.h"
#include "platform/messages.h"

namespace lv {

class RunEventHandler;

struct EngineInternals {
    // The effects in use.
    int32_t flameIndex = 0;    // commands.cpp (selection), run.cpp (start)
    int32_t waveIndex = 0;     // commands.cpp (selectWave)
    int32_t displayIndex = 0;  // commands.cpp, run.cpp (start)
    EffectHandler flameHandler = nullptr;    // commands.cpp (selectFlame)
    EffectHandler waveHandler = nullptr;     // commands.cpp (selectWave)
    EffectHandler displayHandler = nullptr;  // commands.cpp (selectDisplay)
    int32_t paletteIndex = 0;  // kept; palette_select.cpp (setPalette), run.cpp (start)
    // Row counts of the flame, wave and display tables; counted on first use by commands.cpp.
    int32_t flameRows = -1;
    int32_t waveRows = -1;
    int32_t displayRows = -1;

    // The key loop.
    bool lock = false;             // kept; commands.cpp (L)
    bool changePending = false;    // commands.cpp, run.cpp, images.cpp (a flash cancels it)
    bool changedThisTurn = false;  // commands.cpp, run.cpp, images.cpp
    bool quit = false;             // commands.cpp (Escape), run.cpp (each turn)
    bool stop = false;             // run.cpp (requestStop: the pump on Deactivate or Quit, the
                                   // run's handler; cleared by runVisualizer)
    int32_t savedPalette = 0;      // run.cpp (each turn)

    // Images.
    int32_t imageIndex = 0;      // kept; images.cpp
    bool imagePending = false;   // kept; commands.cpp (countdown), images.cpp
    int32_t imageCountdown = 0;  // commands.cpp (countdown), run.cpp (start)
    int32_t flameHold = 0;       // kept; images.cpp (set), run.cpp and interlude.cpp (counted down)

    // Sound and silence, counted by the frame burst (run.cpp).
    int32_t silenceCounter = 0;   // kept; run.cpp
    bool musicReturned = false;   // kept; run.cpp
    int32_t loudCounter = 0;      // kept; run.cpp
    int32_t messageIndex = 0;     // kept; run.cpp
    int32_t messageRow = 42;      // kept; run.cpp

    // The key poll (keys.cpp): the command the latest poll found, and the keys pressed since
    // they were last asked about.
    Command recordedCommand = Command::None;      // keys.cpp (pollKeys)
    std::array<bool, kKeyCount> pressedSinceAsked{};  // kept; keys.cpp (pumpMessages sets,
                                                      // pollKeys clears what it asks about)
    RunEventHandler* runEvents = nullptr;  // run.cpp (runVisualizer, for the run's length)

    // The two picture blocks of a run, bufferWidth x bufferHeight each: allocated by
    // startup.cpp at engine start and freed at engine stop. `engine.workBuffer` and
    // `engine.secondBuffer` point into them.
    std::unique_ptr<uint8_t[]> pictureBlocks[2];

    // Why the last run could not start, and the exit status that goes with it (0: it started).
    // Written by runVisualizer and startEngine (run.cpp).
    std::string runError;
    int32_t runExitCode = 0;
    // Why the last run heard no sound (capture did not open); the run went on without it.
    // Written by stepSound (run.cpp), cleared by runVisualizer.
    std::string soundError;
};

extern EngineInternals engineInternals;

// The sound step of every frame (frame burst and interlude): updateSoundFrame, and once a run,
// when capture did not open, the reason on stderr and in the status line. run.cpp.
SoundFrameResult stepSound();

// Back to program start, freeing the picture blocks (the views in `engine` are the core's).
void resetEngineInternals();

}  // namespace lv
