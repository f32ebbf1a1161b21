#pragma once
// The render's pipeline: the engine's thread copies each picture into one of a few slots made
// once, and a thread of its own converts and encodes them in the order they came. The engine
// waits only when every slot is still waiting to be encoded.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lv::encode {

struct QueuedPicture {
    std::vector<uint8_t> pixels;  // rows packed `pitch` bytes apart
    int32_t pitch = 0;
    uint8_t palette[768] = {};  // for indexed pictures
};

class PictureQueue {
public:
    PictureQueue() = default;
    ~PictureQueue();  // drains
    PictureQueue(const PictureQueue&) = delete;
    PictureQueue& operator=(const PictureQueue&) = delete;

    // Makes `slots` pictures of `rows` rows of `rowBytes` bytes and starts the thread that hands
    // each queued picture to `encode`; a false from it fails the queue, and what is still
    // queued is dropped.
    void start(int32_t slots, int32_t rowBytes, int32_t rows,
               std::function<bool(const QueuedPicture&)> encode);
    bool started() const { return thread_.joinable(); }

    // Copies a picture in (`palette`, 768 bytes, may be null), waiting while every slot is
    // full. False once the queue has failed.
    bool push(const uint8_t* pixels, int32_t pitch, const uint8_t* palette);

    // Waits until every queued picture is encoded (or the queue failed), and ends the thread.
    void drain();

private:
    void work();

    std::vector<QueuedPicture> slots_;
    int32_t rowBytes_ = 0;
    int32_t rows_ = 0;
    size_t head_ = 0;   // the oldest queued picture
    size_t count_ = 0;  // pictures queued, the one being encoded included
    bool closing_ = false;
    std::atomic<bool> failed_{false};
    std::mutex lock_;
    std::condition_variable changed_;
    std::function<bool(const QueuedPicture&)> encode_;
    std::thread thread_;
};

}  // namespace lv::encode
