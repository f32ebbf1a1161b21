#pragma once
#include <cstdint>
#include <string>

namespace lv {

// One whole visualizer run: open the screen, start the engine, run key-loop turns until
// Escape or deactivation, stop the engine and close the screen.
void runVisualizer();
// Returns false when the run cannot go on (its buffers could not be allocated).
bool startEngine();
void stopEngine();
// One turn: a frame burst (or an interlude) or a change of everything, then one command.
// Returns true when Escape ended the run.
bool runKeyLoopTurn();
void runFrameBurst();
// Ends the run at its next frame. Called when the application is deactivated.
void requestStop();

// Seed used at every engine start instead of the clock, when set.
void setFixedSeed(bool enabled, uint32_t seed);

// Ends the run after this many presented frames (interlude frames included), as if Escape
// had been pressed. Negative: no limit.
void setFrameLimit(int64_t frames);
// Called by the screen output for every frame presented.
void notePresentedFrame();
int64_t presentedFrameCount();

// A message for the user when the last run could not start; empty otherwise.
const std::string& lastRunError();
void setRunError(const std::string& message);

}  // namespace lv
