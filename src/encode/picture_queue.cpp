/*
 * A ring of fixed slots shared by one producer and one encoding thread under one mutex and
 * condition variable. push() claims the slot after the last queued one, copies into it outside the
 * lock and then counts it. work() encodes the slot at head_ outside the lock before advancing
 * head_ and uncounting it, so the slot being encoded stays counted and push() cannot reuse it.
 * drain() sets closing_, and the thread returns once the count reaches zero.
 */
#include "encode/picture_queue.h"

#include <cstring>

namespace lv::encode {

PictureQueue::~PictureQueue() {
    drain();
}

void PictureQueue::start(int32_t slots, int32_t rowBytes, int32_t rows,
                         std::function<bool(const QueuedPicture&)> encode) {
    slots_.resize(static_cast<size_t>(slots));
    for (QueuedPicture& slot : slots_) {
        slot.pixels.resize(static_cast<size_t>(rowBytes) * static_cast<size_t>(rows));
        slot.pitch = rowBytes;
    }
    rowBytes_ = rowBytes;
    rows_ = rows;
    encode_ = std::move(encode);
    thread_ = std::thread([this] { work(); });
}

bool PictureQueue::push(const uint8_t* pixels, int32_t pitch, const uint8_t* palette) {
    std::unique_lock<std::mutex> hold(lock_);
    // Waits for a free slot: with 8 slots all counted, the producer sleeps until the thread
    // finishes the oldest.
    changed_.wait(hold, [this] { return count_ < slots_.size() || failed_; });
    if (failed_) return false;
    QueuedPicture& slot = slots_[(head_ + count_) % slots_.size()];
    hold.unlock();
    // The slot is ours until it is counted: the encoding thread reads only counted slots.
    for (int32_t y = 0; y < rows_; ++y) {
        std::memcpy(slot.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(rowBytes_),
                    pixels + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(rowBytes_));
    }
    if (palette != nullptr) std::memcpy(slot.palette, palette, sizeof slot.palette);
    hold.lock();
    ++count_;
    changed_.notify_all();
    return true;
}

void PictureQueue::work() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return count_ > 0 || closing_; });
        // Reached only once closing_ is set, so pictures counted before drain() are handled first.
        if (count_ == 0) return;
        const QueuedPicture& picture = slots_[head_];
        hold.unlock();
        const bool encoded = !failed_ && encode_(picture);
        hold.lock();
        if (!encoded) {
            failed_ = true;
            // With count_ at 1, the decrement below empties the queue, and a waiting push() wakes
            // to the failure.
            count_ = 1;  // drop the rest; the producer sees the failure
        }
        head_ = (head_ + 1) % slots_.size();
        --count_;
        changed_.notify_all();
    }
}

void PictureQueue::drain() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

}  // namespace lv::encode
