#include "audio/capture.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string.h>
#include <mutex>
#include <string>

#include "audio/sound_frame.h"
#include "platform/platform.h"

namespace lv {

namespace {

struct CaptureSlot {
    WaveBlock header;
    uint8_t data[kCaptureBlockBytes];
};

// Blocks and capture state live for the process. The device thread runs onSoundBlock; the
// engine thread runs everything else.
CaptureSlot slots[kCaptureBlocks];
// 1 once the device filled the block and the callback took it, until the engine queues it
// again. Set by the callback (release), cleared by the engine.
std::atomic<int32_t> doneMarks[kCaptureBlocks];
WaveInDevice* device = nullptr;
int32_t openFlag = 0;
int32_t requeueIndex = 0;               // engine: the oldest block not yet queued again
std::atomic<int32_t> nextBlock{0};      // callback: the block the device fills next
std::atomic<int32_t> writePosition{0};  // callback: ring position in the captured frame
std::atomic<int32_t> lastBlockSize{0};  // bytes recorded in the last completed block
char errorText[256] = "";

// The hand-over of sound between the threads. The callback writes the captured frame under
// the lock and counts it; the engine copies it into soundFrame under the same lock when the
// count moved. Either side holds the lock for one 2 KB copy at most.
std::mutex frameMutex;
uint8_t capturedFrame[kSoundFrameBytes];
std::atomic<uint32_t> capturedCount{0};
uint32_t takenCount = 0;  // engine

// Copies shared between the threads. GCC expands memcpy inline where ThreadSanitizer does
// not check it; under that sanitizer the library's memcpy is called, which it intercepts.
void copyShared(void* to, const void* from, size_t count) {
#if defined(__SANITIZE_THREAD__)
    static void* (*volatile libraryCopy)(void*, const void*, size_t) = ::memcpy;
    libraryCopy(to, from, count);
#else
    std::memcpy(to, from, count);
#endif
}

void copyIntoRing(const uint8_t* source, int32_t count) {
    if (count <= 0 || count > kSoundFrameBytes) return;
    static_assert((kSoundFrameBytes & (kSoundFrameBytes - 1)) == 0);
    int32_t position = writePosition.load(std::memory_order_relaxed) & (kSoundFrameBytes - 1);
    if (position + count < kSoundFrameBytes) {
        copyShared(capturedFrame + position, source, static_cast<size_t>(count));
        position += count;
    } else {
        const int32_t first = kSoundFrameBytes - position;
        copyShared(capturedFrame + position, source, static_cast<size_t>(first));
        const int32_t rest = count - first;
        copyShared(capturedFrame, source + first, static_cast<size_t>(rest));
        position = rest;
    }
    writePosition.store(position % kSoundFrameBytes, std::memory_order_relaxed);
}

void takeCapturedFrame() {
    if (capturedCount.load(std::memory_order_acquire) == takenCount) return;
    std::lock_guard<std::mutex> lock(frameMutex);
    copyShared(soundFrame, capturedFrame, sizeof capturedFrame);
    takenCount = capturedCount.load(std::memory_order_relaxed);
}

void setErrorText(const std::string& text) {
    std::snprintf(errorText, sizeof errorText, "%s", text.c_str());
}

}  // namespace

int32_t findTriggerOffset(const uint8_t* block) {
    for (int32_t i = 0; i < kTriggerPairs; ++i) {
        if (block[2 * i] <= 128 && block[2 * i + 2] >= 129) return 2 * i;
    }
    return 0;
}

int32_t openSoundCapture() {
    WaveInDevice* wanted = platform().waveIn;
    writePosition.store(0, std::memory_order_relaxed);
    const int32_t result = wanted != nullptr ? wanted->open(WaveFormat{}, onSoundBlock) : kWaveInNoDevice;
    if (result != kWaveInOk) {
        openFlag = 0;
        setErrorText(wanted != nullptr ? wanted->errorText(result) : "No sound input device is present.");
        return 1;
    }
    device = wanted;
    nextBlock.store(0, std::memory_order_relaxed);
    requeueIndex = 0;
    for (int32_t i = 0; i < kCaptureBlocks; ++i) {
        CaptureSlot& slot = slots[i];
        slot.header = WaveBlock{};
        slot.header.data = slot.data;
        slot.header.bufferLength = kCaptureBlockBytes;
        doneMarks[i].store(0, std::memory_order_relaxed);
        device->prepare(slot.header);
        device->add(slot.header);
    }
    openFlag = 1;
    lastBlockSize.store(0, std::memory_order_relaxed);
    device->start();
    return 0;
}

void onSoundBlock(WaveInMessage message, WaveBlock*) {
    if (message != WaveInMessage::Data) return;
    // Blocks complete in the order they were queued, which is slot order.
    const int32_t index = nextBlock.load(std::memory_order_relaxed);
    const CaptureSlot& slot = slots[index];
    const uint32_t length = slot.header.bytesRecorded;
    const int32_t recorded = length < kCaptureBlockBytes ? static_cast<int32_t>(length) : kCaptureBlockBytes;

    int32_t offset = findTriggerOffset(slot.data);
    if (recorded < offset) offset = 0;  // a short block is taken from its first byte
    int32_t count = recorded - offset;
    if (count > kSoundFrameBytes) count = kSoundFrameBytes;
    {
        std::lock_guard<std::mutex> lock(frameMutex);
        copyIntoRing(slot.data + offset, count);
        capturedCount.fetch_add(1, std::memory_order_release);
    }
    lastBlockSize.store(recorded, std::memory_order_release);
    nextBlock.store(index + 1 == kCaptureBlocks ? 0 : index + 1, std::memory_order_relaxed);
    // Last: once marked, the engine may hand the block back to the device.
    doneMarks[index].store(1, std::memory_order_release);
}

int32_t requeueSoundBlocks() {
    if (openFlag == 0) return 0;
    device->poll();
    // Completed blocks form a run in slot order starting at the oldest one; queue them again
    // in that order so the device keeps filling the slots in turn.
    for (int32_t step = 0; step < kCaptureBlocks; ++step) {
        std::atomic<int32_t>& done = doneMarks[requeueIndex];
        if (done.load(std::memory_order_acquire) == 0) break;
        // Cleared before queueing: the device may fill the block again at once.
        done.store(0, std::memory_order_relaxed);
        device->add(slots[requeueIndex].header);
        requeueIndex = requeueIndex + 1 == kCaptureBlocks ? 0 : requeueIndex + 1;
    }
    const int32_t size = lastBlockSize.load(std::memory_order_acquire);
    takeCapturedFrame();
    return size;
}

void discardCapturedFrames() { takenCount = capturedCount.load(std::memory_order_acquire); }

void closeSoundCapture() {
    if (openFlag != 0 && device != nullptr) device->close();
    device = nullptr;
    openFlag = 0;
    requeueIndex = 0;
    nextBlock.store(0, std::memory_order_relaxed);
    writePosition.store(0, std::memory_order_relaxed);
    lastBlockSize.store(0, std::memory_order_relaxed);
    for (auto& done : doneMarks) done.store(0, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(frameMutex);
        std::memset(capturedFrame, 0, sizeof capturedFrame);
        capturedCount.store(0, std::memory_order_relaxed);
    }
    takenCount = 0;
    errorText[0] = '\0';
}

const char* captureErrorText() { return errorText; }
bool captureIsOpen() { return openFlag != 0; }
int32_t captureNextBlock() { return nextBlock.load(std::memory_order_relaxed); }
int32_t captureWritePosition() { return writePosition.load(std::memory_order_relaxed); }
bool captureBlockDone(int32_t slot) {
    return slot >= 0 && slot < kCaptureBlocks && doneMarks[slot].load(std::memory_order_acquire) != 0;
}

}  // namespace lv
