#include "audio/capture.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string.h>
#include <mutex>
#include <string>

#include "audio/input_gain.h"
#include "audio/sound_frame.h"
#include "platform/platform.h"

namespace lv {

namespace {

struct CaptureSlot {
    CaptureBlock header;
    uint8_t data[kCaptureBlockBytes];
};

// Blocks and capture state live for the process. The source's thread runs onSoundBlock; the
// engine thread runs everything else. Each field names its writer; the engine also puts the
// callback's fields back while no source runs (openSoundCapture before the source starts,
// closeSoundCapture after it stopped).
struct CaptureState {
    CaptureSlot slots[kCaptureBlocks];  // the data: source thread while queued, else engine
    // True once the queue filled the block and the callback took it, until the engine queues
    // it again. Set by the callback (release), cleared by the engine.
    std::atomic<bool> doneMarks[kCaptureBlocks];
    CaptureRing ring;                        // its own lock; see capture_ring.h
    SoundSource* source = nullptr;           // engine: openSoundCapture, closeSoundCapture
    std::string device;                      // the app: chooseCaptureDevice
    bool open = false;                       // engine
    int32_t requeueIndex = 0;                // engine: the oldest block not yet queued again
    std::atomic<int32_t> nextBlock{0};       // callback: the block the queue fills next
    std::atomic<int32_t> writePosition{0};   // callback: ring position in the captured frame
    std::atomic<int32_t> lastBlockSize{0};   // callback: bytes recorded in the last completed block
    std::atomic<int64_t> requeueFailures{0}; // engine: blocks the queue would not take back
    bool silencedForLoss = false;            // engine: the sound frame was silenced for a lost source
    char errorText[256] = "";                // engine: why capture is not running

    // The hand-over of sound between the threads. The callback writes the captured frame
    // under the lock and counts it; the engine copies it into sound.frame under the same lock
    // when the count moved. Either side holds the lock for one 2 KB copy at most.
    std::mutex frameMutex;
    uint8_t capturedFrame[kSoundFrameBytes];  // callback, under frameMutex
    std::atomic<uint32_t> capturedCount{0};   // callback
    uint32_t takenCount = 0;                  // engine
};

CaptureState capture;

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
    int32_t position = capture.writePosition.load(std::memory_order_relaxed) & (kSoundFrameBytes - 1);
    if (position + count < kSoundFrameBytes) {
        copyShared(capture.capturedFrame + position, source, static_cast<size_t>(count));
        position += count;
    } else {
        const int32_t first = kSoundFrameBytes - position;
        copyShared(capture.capturedFrame + position, source, static_cast<size_t>(first));
        const int32_t rest = count - first;
        copyShared(capture.capturedFrame, source + first, static_cast<size_t>(rest));
        position = rest;
    }
    capture.writePosition.store(position % kSoundFrameBytes, std::memory_order_relaxed);
}

void takeCapturedFrame() {
    if (capture.capturedCount.load(std::memory_order_acquire) == capture.takenCount) return;
    std::lock_guard<std::mutex> lock(capture.frameMutex);
    copyShared(sound.frame, capture.capturedFrame, sizeof capture.capturedFrame);
    capture.takenCount = capture.capturedCount.load(std::memory_order_relaxed);
    applyInputGain(sound.frame, kSoundFrameBytes);
}

void setErrorText(const std::string& text) {
    std::snprintf(capture.errorText, sizeof capture.errorText, "%s", text.c_str());
}

}  // namespace

int32_t findTriggerOffset(const uint8_t* block) {
    for (int32_t i = 0; i < kTriggerPairs; ++i) {
        if (block[2 * i] <= 128 && block[2 * i + 2] >= 129) return 2 * i;
    }
    return 0;
}

namespace {

// Ends an open that failed half-way: the queue gives every block back, and the reason is kept.
bool failOpen(const std::string& reason) {
    setErrorText(reason);
    capture.ring.close();
    capture.source = nullptr;
    capture.open = false;
    return false;
}

// The slot of a block the queue handed back; -1 for a block that is not one of ours.
int32_t slotOf(const CaptureBlock* block) {
    for (int32_t i = 0; i < kCaptureBlocks; ++i) {
        if (&capture.slots[i].header == block) return i;
    }
    return -1;
}

// While the source is lost the engine hears silence, so the run goes on with its silence
// messages; a frame captured before the loss is dropped. Engine thread. True while lost.
bool hearLostSource() {
    if (!capture.source->lost()) {
        capture.silencedForLoss = false;
        return false;
    }
    if (!capture.silencedForLoss) {
        std::memset(sound.frame, 128, sizeof sound.frame);
        capture.takenCount = capture.capturedCount.load(std::memory_order_acquire);
        capture.silencedForLoss = true;
    }
    return true;
}

}  // namespace

void chooseCaptureDevice(const std::string& device) { capture.device = device; }

bool openSoundCapture() {
    SoundSource* wanted = platform().sound;
    resetInputGain();
    capture.writePosition.store(0, std::memory_order_relaxed);
    capture.open = false;
    if (wanted == nullptr) {
        setErrorText(soundStartText(SoundStartResult::NoDevice));
        return false;
    }
    if (!capture.ring.open(onSoundBlock)) return failOpen(soundStartText(SoundStartResult::AlreadyStarted));
    capture.nextBlock.store(0, std::memory_order_relaxed);
    capture.requeueIndex = 0;
    capture.lastBlockSize.store(0, std::memory_order_relaxed);
    for (int32_t i = 0; i < kCaptureBlocks; ++i) {
        CaptureSlot& slot = capture.slots[i];
        slot.header = CaptureBlock{};
        slot.header.data = slot.data;
        slot.header.bufferLength = kCaptureBlockBytes;
        capture.doneMarks[i].store(false, std::memory_order_relaxed);
        BlockResult result = capture.ring.prepare(slot.header);
        if (result == BlockResult::Ok) result = capture.ring.add(slot.header);
        if (result != BlockResult::Ok) return failOpen(blockResultText(result));
    }
    // Before the source starts: its first sound may arrive before start returns.
    capture.ring.start();
    const SoundStartResult started = wanted->start(SoundFormat{}, capture.device, capture.ring);
    if (started != SoundStartResult::Started) {
        std::string reason = soundStartText(started);
        const std::string detail = wanted->lastError();
        if (started == SoundStartResult::NoDevice && !detail.empty()) reason += " (" + detail + ")";
        return failOpen(reason);
    }
    capture.source = wanted;
    capture.open = true;
    return true;
}

void onSoundBlock(CaptureBlock* block) {
    // Blocks complete in the order they were queued, which is slot order; a block that is not
    // the one expected is still taken for what it is, and one that is not ours is ignored.
    const int32_t index = slotOf(block);
    if (index < 0) return;
    const CaptureSlot& slot = capture.slots[index];
    const uint32_t length = slot.header.bytesRecorded;
    const int32_t recorded = length < kCaptureBlockBytes ? static_cast<int32_t>(length) : kCaptureBlockBytes;

    int32_t offset = findTriggerOffset(slot.data);
    if (recorded < offset) offset = 0;  // a short block is taken from its first byte
    int32_t count = recorded - offset;
    if (count > kSoundFrameBytes) count = kSoundFrameBytes;
    {
        std::lock_guard<std::mutex> lock(capture.frameMutex);
        copyIntoRing(slot.data + offset, count);
        capture.capturedCount.fetch_add(1, std::memory_order_release);
    }
    capture.lastBlockSize.store(recorded, std::memory_order_release);
    capture.nextBlock.store(index + 1 == kCaptureBlocks ? 0 : index + 1, std::memory_order_relaxed);
    // Last: once marked, the engine may hand the block back to the queue.
    capture.doneMarks[index].store(true, std::memory_order_release);
}

int32_t requeueSoundBlocks() {
    if (!capture.open) return 0;
    capture.source->poll();
    if (hearLostSource()) return kSoundFrameBytes;
    // Completed blocks form a run in slot order starting at the oldest one; queue them again
    // in that order so the queue keeps filling the slots in turn.
    for (int32_t step = 0; step < kCaptureBlocks; ++step) {
        std::atomic<bool>& done = capture.doneMarks[capture.requeueIndex];
        if (!done.load(std::memory_order_acquire)) break;
        // Cleared before queueing: the source may fill the block again at once.
        done.store(false, std::memory_order_relaxed);
        const BlockResult result = capture.ring.add(capture.slots[capture.requeueIndex].header);
        if (result != BlockResult::Ok) {
            // Still ours: marked again so that the next step tries it first.
            done.store(true, std::memory_order_relaxed);
            capture.requeueFailures.fetch_add(1, std::memory_order_relaxed);
            setErrorText(blockResultText(result));
            break;
        }
        capture.requeueIndex = capture.requeueIndex + 1 == kCaptureBlocks ? 0 : capture.requeueIndex + 1;
    }
    const int32_t size = capture.lastBlockSize.load(std::memory_order_acquire);
    takeCapturedFrame();
    return size;
}

void discardCapturedFrames() { capture.takenCount = capture.capturedCount.load(std::memory_order_acquire); }

void closeSoundCapture() {
    // The source first: once it is stopped nothing is delivered, and the queue can close.
    if (capture.open && capture.source != nullptr) capture.source->stop();
    capture.ring.close();
    capture.ring.failStep(CaptureRing::Step::Prepare, BlockResult::Ok);
    capture.ring.failStep(CaptureRing::Step::Add, BlockResult::Ok);
    capture.source = nullptr;
    capture.open = false;
    capture.requeueIndex = 0;
    capture.nextBlock.store(0, std::memory_order_relaxed);
    capture.writePosition.store(0, std::memory_order_relaxed);
    capture.lastBlockSize.store(0, std::memory_order_relaxed);
    for (auto& done : capture.doneMarks) done.store(false, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(capture.frameMutex);
        std::memset(capture.capturedFrame, 0, sizeof capture.capturedFrame);
        capture.capturedCount.store(0, std::memory_order_relaxed);
    }
    capture.takenCount = 0;
    capture.requeueFailures.store(0, std::memory_order_relaxed);
    capture.silencedForLoss = false;
    capture.errorText[0] = '\0';
}

const char* captureErrorText() { return capture.errorText; }
bool captureIsOpen() { return capture.open; }
CaptureRing& captureRing() { return capture.ring; }
int32_t captureNextBlock() { return capture.nextBlock.load(std::memory_order_relaxed); }
int32_t captureWritePosition() { return capture.writePosition.load(std::memory_order_relaxed); }
int64_t captureRequeueFailures() { return capture.requeueFailures.load(std::memory_order_relaxed); }
bool captureBlockDone(int32_t slot) {
    return slot >= 0 && slot < kCaptureBlocks && capture.doneMarks[slot].load(std::memory_order_acquire);
}

}  // namespace lv
