#pragma once
// Sound capture: ten blocks of 2128 bytes recorded in turn from the installed sound source.
// Each completed block is aligned on the first rise of the left channel through the centre
// line and copied into the captured frame; the engine thread takes the newest captured frame
// into `sound.frame` once per frame.
#include <cstdint>
#include <string>

#include "audio/capture_ring.h"

namespace lv {

constexpr int32_t kCaptureBlocks = 10;
constexpr int32_t kCaptureBlockBytes = 2128;  // the sound frame plus the largest trigger skip
constexpr int32_t kTriggerPairs = 40;

// The device the next open records from: any part of a device's name, empty for the
// source's default. Set by the app between runs; kept until set again.
void chooseCaptureDevice(const std::string& device);
// Prepares and queues all ten blocks and starts the installed sound source on them. True when
// capture is running; false when any of these steps failed, with the source stopped, the
// blocks taken back and captureErrorText saying why. Engine thread.
bool openSoundCapture();
// Takes each block the queue hands back (blocks that are not capture's own are ignored).
// The source's thread.
void onSoundBlock(CaptureBlock* block);
// Hands completed blocks back to the queue, oldest first (a block the queue refuses stays
// completed, is tried again at the next step and is counted), takes the newest captured
// frame into `sound.frame`, and returns the size of the last completed block (0 before the
// first one, and always when capture could not be opened). While the source is lost it
// silences the sound frame instead and returns a whole frame's size. Engine thread.
int32_t requeueSoundBlocks();

// Where the trigger search puts pair 0 of the sound frame: twice the first pair i (0 to 39)
// whose left sample is at or below 128 while that of pair i+1 is 129 or more; 0 if none.
int32_t findTriggerOffset(const uint8_t* block);

// Forget captured frames that completed until now: the engine wrote its own sound frame.
void discardCapturedFrames();

// Stops the source if capture is open, and puts capture back to its program-start state
// (the chosen device stays).
void closeSoundCapture();
const char* captureErrorText();
bool captureIsOpen();
int32_t captureNextBlock();
int32_t captureWritePosition();
bool captureBlockDone(int32_t slot);
int64_t captureRequeueFailures();
// The queue the blocks go through, for tests and measurements: they hand back blocks with
// it as a device would, and inject its failures.
CaptureRing& captureRing();

}  // namespace lv
