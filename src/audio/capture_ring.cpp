/*
 * Implements the capture block queue as a singly linked list of caller-owned blocks. The engine
 * thread opens it with a hand-back callback, then prepares and appends blocks, then starts it. The
 * source's thread copies recorded bytes into the head block; once that block is full it is
 * unlinked and the callback runs. queueMutex_ guards the list, counters and flags, while
 * deliverMutex_ keeps deliveries from overlapping each other or close(). Bytes that arrive before
 * start(), or while nothing is queued, are only counted. Test faults can make prepare() or add()
 * fail after a set number of successes.
 */
#include "audio/capture_ring.h"

#include <algorithm>
#include <cstring>

namespace lv {

// Reopening clears started_, so bytes are dropped again until start(); dropped_ is never reset and
// keeps counting across runs.
bool CaptureRing::open(BlockHandBack onBlock) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (open_) return false;
    open_ = true;
    started_ = false;
    handBack_ = onBlock;
    return true;
}

void CaptureRing::close() {
    // Wait for a delivery in progress, then take every block back unfilled.
    std::lock_guard<std::mutex> deliverLock(deliverMutex_);
    std::lock_guard<std::mutex> lock(queueMutex_);
    // Only the link and queued are cleared; prepared and bytesRecorded survive, so a block can be
    // added again after a reopen without another prepare().
    for (CaptureBlock* block = head_; block != nullptr;) {
        CaptureBlock* next = block->next;
        block->next = nullptr;
        block->queued = false;
        block = next;
    }
    head_ = tail_ = nullptr;
    queued_ = 0;
    open_ = false;
    started_ = false;
    handBack_ = nullptr;
}

// The fault is checked before the lock and before the real checks, so it overrides them. For
// example, failStep(Add, BadBlock, 2) lets two adds pass, then fails every later one until it is
// cleared with Ok.
BlockResult CaptureRing::injected(Step step) {
    Fault& fault = faults_[static_cast<int>(step)];
    if (fault.result == BlockResult::Ok) return BlockResult::Ok;
    if (fault.successesLeft > 0) {
        --fault.successesLeft;
        return BlockResult::Ok;
    }
    return fault.result;
}

void CaptureRing::failStep(Step step, BlockResult result, int32_t succeedFirst) {
    faults_[static_cast<int>(step)] = {result, succeedFirst};
}

BlockResult CaptureRing::prepare(CaptureBlock& block) {
    const BlockResult fault = injected(Step::Prepare);
    if (fault != BlockResult::Ok) return fault;
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (!open_) return BlockResult::NotOpen;
    if (block.data == nullptr || block.bufferLength == 0) return BlockResult::BadBlock;
    if (block.queued) return BlockResult::StillQueued;
    block.prepared = true;
    block.done = false;
    block.next = nullptr;
    return BlockResult::Ok;
}

BlockResult CaptureRing::add(CaptureBlock& block) {
    const BlockResult fault = injected(Step::Add);
    if (fault != BlockResult::Ok) return fault;
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (!open_) return BlockResult::NotOpen;
    if (!block.prepared) return BlockResult::NotPrepared;
    if (block.queued) return BlockResult::StillQueued;
    block.bytesRecorded = 0;
    block.done = false;
    block.queued = true;
    block.next = nullptr;
    if (tail_ == nullptr) {
        head_ = tail_ = &block;
    } else {
        tail_->next = &block;
        tail_ = &block;
    }
    ++queued_;
    return BlockResult::Ok;
}

bool CaptureRing::start() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (!open_) return false;
    started_ = true;
    return true;
}

// Returning null until start() is what makes onSound drop early bytes instead of filling blocks.
CaptureBlock* CaptureRing::head() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return started_ ? head_ : nullptr;
}

// The block must be the current head, and the caller must hold deliverMutex_. The callback runs
// after queueMutex_ is released but while deliverMutex_ is still held.
void CaptureRing::handBack(CaptureBlock* block) {
    BlockHandBack onBlock = nullptr;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        head_ = block->next;
        if (head_ == nullptr) tail_ = nullptr;
        block->next = nullptr;
        block->queued = false;
        block->done = true;
        --queued_;
        onBlock = handBack_;
    }
    if (onBlock != nullptr) onBlock(block);
}

// A delivery may span several blocks. With two 2128-byte blocks queued and the head holding 2000,
// a delivery of 500 puts 128 into the head and hands it back, then puts 372 into the next. If the
// queue empties partway through, whatever is left is dropped.
void CaptureRing::onSound(const uint8_t* bytes, uint32_t count) {
    std::lock_guard<std::mutex> deliverLock(deliverMutex_);
    while (count > 0) {
        // Only this thread takes blocks off the queue, so the head stays ours while we fill
        // it; the engine may append behind it meanwhile.
        CaptureBlock* block = head();
        if (block == nullptr) {
            std::lock_guard<std::mutex> lock(queueMutex_);
            dropped_ += count;
            return;
        }
        const uint32_t room = block->bufferLength - block->bytesRecorded;
        const uint32_t take = std::min(room, count);
        std::memcpy(block->data + block->bytesRecorded, bytes, take);
        block->bytesRecorded += take;
        bytes += take;
        count -= take;
        if (block->bytesRecorded == block->bufferLength) handBack(block);
    }
}

// Writes from the start of the block, replacing anything onSound already put there. A count of 0
// hands back an empty block, and a count above bufferLength is cut to the block's length.
bool CaptureRing::completeBlock(const uint8_t* bytes, uint32_t count) {
    std::lock_guard<std::mutex> deliverLock(deliverMutex_);
    CaptureBlock* block = head();
    if (block == nullptr) return false;
    const uint32_t take = std::min(count, block->bufferLength);
    std::memcpy(block->data, bytes, take);
    block->bytesRecorded = take;
    handBack(block);
    return true;
}

bool CaptureRing::isOpen() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return open_;
}

bool CaptureRing::isStarted() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return started_;
}

int32_t CaptureRing::queuedBlocks() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queued_;
}

uint64_t CaptureRing::droppedBytes() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return dropped_;
}

// The fallback return covers values outside the enumeration, which the switch does not reach.
const char* blockResultText(BlockResult result) {
    switch (result) {
        case BlockResult::Ok: return "The operation succeeded.";
        case BlockResult::NotOpen: return "The sound input device is not open.";
        case BlockResult::NotPrepared: return "The sound block is not prepared.";
        case BlockResult::StillQueued: return "The sound block is still in the queue.";
        case BlockResult::BadBlock: return "The sound block has no data area.";
    }
    return "Unknown sound input error.";
}

const char* soundStartText(SoundStartResult result) {
    switch (result) {
        case SoundStartResult::Started: return "The operation succeeded.";
        case SoundStartResult::NoDevice: return "No sound input device is present.";
        case SoundStartResult::BadFormat: return "The sound input device cannot record this format.";
        case SoundStartResult::AlreadyStarted: return "The sound input device is already open.";
    }
    return "Unknown sound input error.";
}

}  // namespace lv
