/*
 * Keeps the queue of blocks the caller lends to every recording backend, and fills them from the
 * byte stream the backend delivers. open, prepare, add and start run on the engine thread under
 * queueMutex_. deliver and completeBlock run on the recording thread under deliverMutex_ and touch
 * only the head block. handBack unlinks a filled head and reports it through the callback with the
 * queue lock released. close waits on deliverMutex_, so no delivery is partway through a block
 * when the queue is emptied. Bytes that arrive before start, or while the queue is empty, are
 * counted in dropped_ rather than stored.
 */
#include "platform/wavein.h"

#include <algorithm>
#include <cstring>

namespace lv {

int32_t QueuedWaveInDevice::open(const WaveFormat& format, WaveInCallback callback) {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (open_) return kWaveInAlreadyOpen;
    }
    // The format is checked before the backend is touched, so a format other than 2 channels,
    // 44100 Hz, 8 bits leaves the device closed.
    if (format.channels != 2 || format.samplesPerSecond != 44100 || format.bitsPerSample != 8) {
        return kWaveInBadFormat;
    }
    // The backend opens with no lock held; if it fails, open_ stays false and its code is returned
    // unchanged.
    int32_t result = openDevice(format);
    if (result != kWaveInOk) return result;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        open_ = true;
        started_ = false;
        callback_ = callback;
    }
    if (callback != nullptr) callback(WaveInMessage::Open, nullptr);
    return kWaveInOk;
}

void QueuedWaveInDevice::close() {
    // The callback is copied under the lock so that the Close message can still be sent after
    // callback_ has been cleared.
    WaveInCallback callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (!open_) return;
        started_ = false;
        callback = callback_;
    }
    // The backend stops first. Taking deliverMutex_ then waits for any deliver or completeBlock
    // still writing into the head, and no new delivery can begin until the queue is emptied.
    closeDevice();
    // Wait for a delivery in progress, then take every block back unfilled.
    std::lock_guard<std::mutex> deliverLock(deliverMutex_);
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        for (WaveBlock* block = head_; block != nullptr;) {
            WaveBlock* next = block->next;
            block->next = nullptr;
            // Blocks are unlinked without kWaveBlockDone and keep whatever bytesRecorded they
            // reached, so a partly filled head comes back with its partial count.
            block->flags &= ~kWaveBlockQueued;
            block = next;
        }
        head_ = tail_ = nullptr;
        queued_ = 0;
        open_ = false;
        callback_ = nullptr;
    }
    if (callback != nullptr) callback(WaveInMessage::Close, nullptr);
}

int32_t QueuedWaveInDevice::prepare(WaveBlock& block) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (!open_) return kWaveInNotOpen;
    if (block.data == nullptr || block.bufferLength == 0) return kWaveInBadBlock;
    if ((block.flags & kWaveBlockQueued) != 0) return kWaveInStillQueued;
    // Overwriting flags clears a Done left from an earlier round, so a block the callback returned
    // can be prepared again.
    block.flags = kWaveBlockPrepared;
    block.next = nullptr;
    return kWaveInOk;
}

int32_t QueuedWaveInDevice::add(WaveBlock& block) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (!open_) return kWaveInNotOpen;
    if ((block.flags & kWaveBlockPrepared) == 0) return kWaveInNotPrepared;
    if ((block.flags & kWaveBlockQueued) != 0) return kWaveInStillQueued;
    // Filling restarts at the block's start. Done is cleared but Prepared is kept, so a returned
    // block can be added again without another prepare.
    block.bytesRecorded = 0;
    block.flags = (block.flags & ~kWaveBlockDone) | kWaveBlockQueued;
    block.next = nullptr;
    // Appending at the tail keeps the fill order equal to the add order; an empty queue has both
    // ends null.
    if (tail_ == nullptr) {
        head_ = tail_ = &block;
    } else {
        tail_->next = &block;
        tail_ = &block;
    }
    ++queued_;
    return kWaveInOk;
}

int32_t QueuedWaveInDevice::start() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (!open_) return kWaveInNotOpen;
        if (started_) return kWaveInOk;
        // Before the device starts: its first sound may arrive before startDevice returns.
        started_ = true;
    }
    // If the backend fails to start, started_ is reset so that deliveries are dropped again and a
    // later start can retry.
    int32_t result = startDevice();
    if (result != kWaveInOk) {
        std::lock_guard<std::mutex> lock(queueMutex_);
        started_ = false;
    }
    return result;
}

// Any code not listed here, including a backend's own failure from start, gets the generic text.
std::string QueuedWaveInDevice::errorText(int32_t result) const {
    switch (result) {
        case kWaveInOk: return "The operation succeeded.";
        case kWaveInNoDevice: return "No sound input device is present.";
        case kWaveInBadFormat: return "The sound input device cannot record this format.";
        case kWaveInNotOpen: return "The sound input device is not open.";
        case kWaveInAlreadyOpen: return "The sound input device is already open.";
        case kWaveInNotPrepared: return "The sound block is not prepared.";
        case kWaveInStillQueued: return "The sound block is still in the queue.";
        case kWaveInBadBlock: return "The sound block has no data area.";
        default: return "Unknown sound input error.";
    }
}

// The head is returned but left linked; only handBack unlinks it. It returns null before start and
// after close, so deliveries at those times are dropped.
WaveBlock* QueuedWaveInDevice::takeHead() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return started_ ? head_ : nullptr;
}

void QueuedWaveInDevice::handBack(WaveBlock* block) {
    WaveInCallback callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // block is always the current head, because it comes straight from takeHead under
        // deliverMutex_.
        head_ = block->next;
        if (head_ == nullptr) tail_ = nullptr;
        block->next = nullptr;
        block->flags = (block->flags & ~kWaveBlockQueued) | kWaveBlockDone;
        --queued_;
        callback = callback_;
    }
    // The Data message is sent with the queue lock released but deliverMutex_ still held, so
    // messages come out one at a time and in queue order.
    if (callback != nullptr) callback(WaveInMessage::Data, block);
}

void QueuedWaveInDevice::deliver(const uint8_t* bytes, uint32_t count) {
    std::lock_guard<std::mutex> deliverLock(deliverMutex_);
    while (count > 0) {
        // Only this thread takes blocks off the queue, so the head stays ours while we fill
        // it; the caller may append behind it meanwhile.
        WaveBlock* block = takeHead();
        if (block == nullptr) {
            std::lock_guard<std::mutex> lock(queueMutex_);
            // The rest of this delivery is dropped even if part of it already went into blocks.
            // For example, 300 bytes against one block with 96 bytes of room counts 204 here.
            dropped_ += count;
            return;
        }
        // Example: a 4096-byte block already holding 4000 bytes takes 96 of a 300-byte delivery
        // and is handed back; the loop then puts the other 204 into the next head.
        uint32_t room = block->bufferLength - block->bytesRecorded;
        uint32_t take = std::min(room, count);
        std::memcpy(block->data + block->bytesRecorded, bytes, take);
        block->bytesRecorded += take;
        bytes += take;
        count -= take;
        if (block->bytesRecorded == block->bufferLength) handBack(block);
    }
}

bool QueuedWaveInDevice::completeBlock(const uint8_t* bytes, uint32_t count) {
    std::lock_guard<std::mutex> deliverLock(deliverMutex_);
    WaveBlock* block = takeHead();
    if (block == nullptr) return false;
    // Copying starts at the block's beginning and replaces any partial fill from deliver. Bytes
    // beyond bufferLength are discarded, and the block is handed back even when it is short.
    uint32_t take = std::min(count, block->bufferLength);
    std::memcpy(block->data, bytes, take);
    block->bytesRecorded = take;
    handBack(block);
    return true;
}

// Each reader takes queueMutex_, so it sees values the recording thread set under the same lock.
bool QueuedWaveInDevice::isOpen() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return open_;
}

bool QueuedWaveInDevice::isStarted() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return started_;
}

int32_t QueuedWaveInDevice::queuedBlocks() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queued_;
}

// Neither open nor close resets this, so the count covers the object's whole life.
uint64_t QueuedWaveInDevice::droppedBytes() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return dropped_;
}

}  // namespace lv
