#pragma once
// The queue of capture blocks a sound source records into. The engine thread prepares blocks
// and queues them; the source's thread fills the block at the head of the queue from the
// stream of recorded bytes and hands it back once it is full. While no block is queued, what
// is recorded is dropped and counted.
#include <cstdint>
#include <mutex>

#include "platform/sound_source.h"

namespace lv {

// Results of the queue's operations on a block.
enum class BlockResult {
    Ok,
    NotOpen,      // the operation needs an open queue
    NotPrepared,  // the block was not prepared
    StillQueued,  // the block is already waiting in the queue
    BadBlock,     // the block has no data area
};

// A block of sound the caller owns and lends to the queue while it is queued. While a block
// is queued only the recording thread touches its data; the hand-back gives it back full.
// The flags are written under the queue's lock.
struct CaptureBlock {
    uint8_t* data = nullptr;
    uint32_t bufferLength = 0;
    uint32_t bytesRecorded = 0;  // set when the block is handed back
    bool prepared = false;       // prepare()
    bool queued = false;         // add() sets it; the hand-back and close() clear it
    bool done = false;           // the hand-back sets it; add() clears it
    CaptureBlock* next = nullptr;  // the queue's link
};

// Called on the recording thread with each block the queue hands back. It must not call
// back into the queue.
using BlockHandBack = void (*)(CaptureBlock* block);

class CaptureRing : public SoundSink {
public:
    // Opens the queue with `onBlock` for completed blocks. False when it is open already.
    bool open(BlockHandBack onBlock);
    // Takes every queued block back unfilled and closes the queue. The recording must have
    // stopped; waits for a delivery in progress. Harmless when closed.
    void close();
    // Readies a block for the queue. NotOpen, BadBlock (no data area) or StillQueued: the
    // block is not ready.
    BlockResult prepare(CaptureBlock& block);
    // Appends a prepared block to the queue, emptied; queued blocks fill in queue order.
    // NotOpen, NotPrepared or StillQueued: the block stays the caller's.
    BlockResult add(CaptureBlock& block);
    // From now on recorded bytes go into the queued blocks; before, they are dropped. False
    // when the queue is not open.
    bool start();

    // Records `count` bytes into the queued blocks. The source's thread.
    void onSound(const uint8_t* bytes, uint32_t count) override;
    // Hands back the block at the head of the queue holding exactly `count` bytes (at most
    // its length), as a device does that returns a short block. False when none is queued.
    bool completeBlock(const uint8_t* bytes, uint32_t count);

    bool isOpen() const;
    bool isStarted() const;
    int32_t queuedBlocks() const;
    // Bytes recorded while no block was queued.
    uint64_t droppedBytes() const;

    // Tests only: makes prepare() or add() fail with `result` once it has succeeded
    // `succeedFirst` more times, until cleared with BlockResult::Ok.
    enum class Step { Prepare, Add };
    void failStep(Step step, BlockResult result, int32_t succeedFirst = 0);

private:
    CaptureBlock* head();
    void handBack(CaptureBlock* block);
    BlockResult injected(Step step);

    struct Fault {
        BlockResult result = BlockResult::Ok;
        int32_t successesLeft = 0;
    };

    mutable std::mutex queueMutex_;
    std::mutex deliverMutex_;  // one recording stream at a time
    CaptureBlock* head_ = nullptr;  // under queueMutex_
    CaptureBlock* tail_ = nullptr;  // under queueMutex_
    int32_t queued_ = 0;            // under queueMutex_
    bool open_ = false;             // under queueMutex_
    bool started_ = false;          // under queueMutex_
    uint64_t dropped_ = 0;          // under queueMutex_
    BlockHandBack handBack_ = nullptr;  // under queueMutex_
    Fault faults_[2];               // engine thread
};

// The text for a block result, for the user.
const char* blockResultText(BlockResult result);
// The text for a source that would not start.
const char* soundStartText(SoundStartResult result);

}  // namespace lv
