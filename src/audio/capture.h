#pragma once
// Sound capture: ten blocks of 2128 bytes recorded in turn by the input device. Each
// completed block is aligned on the first rise of the left channel through the centre line
// and copied into the captured frame; the engine thread takes the newest captured frame
// into `sound.frame` once per frame.
#include <cstdint>

#include "platform/wavein.h"

namespace lv {

constexpr int32_t kCaptureBlocks = 10;
constexpr int32_t kCaptureBlockBytes = 2128;  // the sound frame plus the largest trigger skip
constexpr int32_t kTriggerPairs = 40;

// Opens the installed input device, prepares and queues all ten blocks and starts recording.
// 0 when capture is running; 1 when any of these steps failed, with the device closed again
// and captureErrorText saying why. Engine thread.
int32_t openSoundCapture();
// The device's callback: takes each filled block (blocks that are not capture's own are
// ignored). Device thread.
void onSoundBlock(WaveInMessage message, WaveBlock* block);
// Hands completed blocks back to the device, oldest first (a block the device refuses stays
// completed, is tried again at the next step and is counted), takes the newest captured
// frame into `sound.frame`, and returns the size of the last completed block (0 before the
// first one, and always when capture could not be opened). Engine thread.
int32_t requeueSoundBlocks();

// Where the trigger search puts pair 0 of the sound frame: twice the first pair i (0 to 39)
// whose left sample is at or below 128 while that of pair i+1 is 129 or more; 0 if none.
int32_t findTriggerOffset(const uint8_t* block);

// Forget captured frames that completed until now: the engine wrote its own sound frame.
void discardCapturedFrames();

// Closes the device if capture is open, and puts capture back to its program-start state.
void closeSoundCapture();
const char* captureErrorText();
bool captureIsOpen();
int32_t captureNextBlock();
int32_t captureWritePosition();
bool captureBlockDone(int32_t slot);
int64_t captureRequeueFailures();

}  // namespace lv
