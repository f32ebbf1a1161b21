#pragma once
#include <cstdint>
#include <string>

#include "engine/run_events.h"

namespace lv {

// One whole visualizer run: open the screen, start the engine, run key-loop turns until
// Escape, deactivation or the frame limit, stop the engine and close the screen. `events`
// (may be null) receives the window's messages while the run pumps them; it must outlive the
// call.
void runVisualizer(RunEventHandler* events = nullptr);
// Returns false when the run cannot go on; lastRunError and lastRunExitCode say why.
bool startEngine();
void stopEngine();
// One turn: a frame burst (or an interlude) or a change of everything, then one command.
// Returns true when Escape ended the run.
bool runKeyLoopTurn();
void runFrameBurst();
// Ends the run at its next frame. Called by the pump when the application is deactivated or
// asked to quit, and by a run's handler when its window cannot follow.
void requestStop();

// Seed used at every engine start instead of the clock, when set.
void setFixedSeed(bool enabled, uint32_t seed);

// Ends the run once this many more frames have been presented (interlude frames included).
// Negative: no limit.
void setFrameLimit(int64_t frames);
bool frameLimitReached();

// A message for the user when the last run could not start, and the exit status the program
// should end with for it; empty and 0 otherwise.
const std::string& lastRunError();
int32_t lastRunExitCode();
// Why the last run had no sound: its sound input could not be opened (the run went on
// without it). Empty when it had sound, or needed none.
const std::string& lastRunSoundError();

// Exit status when the block of image palettes cannot be allocated.
constexpr int32_t kImagePaletteExitCode = 111;

}  // namespace lv
