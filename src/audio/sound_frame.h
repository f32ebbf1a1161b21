#pragma once
#include <cstdint>
#include <string>

namespace lv {

constexpr int32_t kSoundFrameBytes = 2048;

// The sound as the engine sees it. Engine-thread state, written by this folder only: the
// capture thread hands its sound over through capture.cpp's own record.
struct SoundState {
    // The newest 2048 bytes of 8-bit stereo sound: byte 2i is the left and 2i+1 the right
    // sample of pair i; 128 is silence. Written by updateSoundFrame: the demo signal
    // (writeDemoSignal), or the captured frame that requeueSoundBlocks takes over (silence
    // while the source is lost).
    uint8_t frame[kSoundFrameBytes]{};
    bool loud = false;           // updateSoundFrame: the last analysed frame was loud
    bool capturePending = true;  // updateSoundFrame: capture opens at the first step outside demo mode
    float demoVelocities[2]{};   // writeDemoSignal: the demo signal's slopes, left and right
    // Why capture did not open in this run, in the user's words; empty while it opened or was
    // not tried. Written by updateSoundFrame when the open fails, cleared by beginRunSound.
    std::string openFailure;
};

extern SoundState sound;

// What one step found in the sound frame.
enum class SoundFrameResult {
    Sound,       // the frame holds sound, or demo mode is on
    Quiet,       // both channels stayed within the quiet level
    NoSoundYet,  // no captured block has completed (or capture could not be opened)
};

// Brings the sound frame up to date for one frame: the demo signal, or the newest captured
// frame (capture opens at the first step outside demo mode). Engine thread.
SoundFrameResult updateSoundFrame();

// Writes the made-up demo signal over the whole sound frame.
void writeDemoSignal();
// Peak-to-peak range of each channel of a sound frame.
void soundFrameRanges(const uint8_t* frame, int32_t& left, int32_t& right);
// The demo signal's current slopes.
float demoVelocity(int32_t channel);

// Readies the sound for a new run: capture left open by an earlier run is closed (the chosen
// device stays), and opens again at the run's first step outside demo mode, on the sound
// source installed by then. Every run, not only a program's first, records its own sound.
void beginRunSound();
// Closes capture at the end of a run: the source stops recording until the next run.
void endRunSound();

// Closes capture and puts the sound frame, the loud flag and the demo signal back to their
// program-start state.
void resetSoundState();

}  // namespace lv
