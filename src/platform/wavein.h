#pragma once
// Waveform audio input: a device that records a fixed format into blocks the caller queues,
// and reports each filled block to a callback on the device's own thread.
#include <cstdint>
#include <mutex>
#include <string>

namespace lv {

// The recording format. Samples are unsigned bytes, 128 being the centre line; a sample
// frame holds one byte per channel.
struct WaveFormat {
    int32_t channels = 2;
    int32_t samplesPerSecond = 44100;
    int32_t bitsPerSample = 8;
};

// Results of the device operations; 0 is success.
enum WaveInResult : int32_t {
    kWaveInOk = 0,
    kWaveInNoDevice = 1,      // no input device is present, or it could not be opened
    kWaveInBadFormat = 2,     // the device cannot record this format
    kWaveInNotOpen = 3,       // the operation needs an open device
    kWaveInAlreadyOpen = 4,
    kWaveInNotPrepared = 5,   // the block was not prepared
    kWaveInStillQueued = 6,   // the block is already waiting in the queue
    kWaveInBadBlock = 7,      // the block has no data area
};

// Block state kept by the device.
enum WaveBlockFlags : uint32_t {
    kWaveBlockPrepared = 1u,
    kWaveBlockQueued = 2u,
    kWaveBlockDone = 4u,  // filled and handed back by the device
};

// A block of sound the caller owns and lends to the device while it is queued. While a
// block is queued only the device touches it; its callback gets it back full.
struct WaveBlock {
    uint8_t* data = nullptr;
    uint32_t bufferLength = 0;
    uint32_t bytesRecorded = 0;  // set by the device when it hands the block back
    uint32_t flags = 0;          // WaveBlockFlags, changed by the device only
    WaveBlock* next = nullptr;   // the device's queue link
};

enum class WaveInMessage : int32_t {
    Open,   // the device was opened
    Data,   // a queued block was filled; the callback receives it
    Close,  // the device was closed
};

// Called on the device's thread. It must not call back into the device.
using WaveInCallback = void (*)(WaveInMessage message, WaveBlock* block);

// A sound input device. The engine thread calls every method; the device calls the callback
// on a thread of its own (or, for a device without one, from poll()). Results are the
// WaveInResult codes above, kWaveInOk on success.
class WaveInDevice {
public:
    virtual ~WaveInDevice() = default;

    // Opens the device for `format` with `callback` for its messages. Called once, before
    // anything else; recording waits for start(). kWaveInNoDevice: there is no device or it
    // cannot be opened now; kWaveInBadFormat: it cannot record this format;
    // kWaveInAlreadyOpen: opened twice. On failure the device stays closed.
    virtual int32_t open(const WaveFormat& format, WaveInCallback callback) = 0;
    // Stops recording and takes every queued block back without filling it. The callback is
    // not called for Data after close returns. Harmless on a closed device.
    virtual void close() = 0;
    // Readies a block for the queue. kWaveInNotOpen, kWaveInBadBlock (no data area) or
    // kWaveInStillQueued (the device holds it): the block is not ready.
    virtual int32_t prepare(WaveBlock& block) = 0;
    // Appends a prepared block to the queue; the device fills queued blocks in queue order.
    // kWaveInNotOpen, kWaveInNotPrepared or kWaveInStillQueued: the block stays the caller's.
    virtual int32_t add(WaveBlock& block) = 0;
    // Starts recording into the queued blocks. kWaveInNotOpen, or a backend's own failure:
    // nothing is recorded.
    virtual int32_t start() = 0;
    // The device's text for a result code, for the user.
    virtual std::string errorText(int32_t result) const = 0;
    // Gives a device without a thread of its own the chance to record what is due by now,
    // on the caller's thread. Called once per frame. Devices with their own thread do nothing.
    virtual void poll() {}
    // True while a started device has gone away (unplugged, or its sound server stopped):
    // nothing is recorded and the queued blocks wait. The backend opens the device again by
    // itself once it is back, and recording goes on into the same queue. Any thread.
    virtual bool lost() const { return false; }
};

// The part every backend shares: the block queue, and the filling of queued blocks from a
// stream of recorded bytes. A block is handed back once it is full; while no block is
// queued, what is recorded is dropped. Backends call deliver() from their recording thread.
class QueuedWaveInDevice : public WaveInDevice {
public:
    int32_t open(const WaveFormat& format, WaveInCallback callback) override;
    void close() override;
    int32_t prepare(WaveBlock& block) override;
    int32_t add(WaveBlock& block) override;
    int32_t start() override;
    std::string errorText(int32_t result) const override;

    // Records `count` bytes (whole sample frames) into the queued blocks.
    void deliver(const uint8_t* bytes, uint32_t count);
    // Hands back the block at the head of the queue holding exactly `count` bytes (at most
    // its length), as a device does that returns a short block. False when none is queued.
    bool completeBlock(const uint8_t* bytes, uint32_t count);

    bool isOpen() const;
    bool isStarted() const;
    int32_t queuedBlocks() const;
    // Bytes recorded while no block was queued.
    uint64_t droppedBytes() const;

protected:
    // Backend hooks, called with no lock held.
    virtual int32_t openDevice(const WaveFormat& format) = 0;
    virtual int32_t startDevice() = 0;
    virtual void closeDevice() = 0;

private:
    WaveBlock* takeHead();
    void handBack(WaveBlock* block);

    mutable std::mutex queueMutex_;
    std::mutex deliverMutex_;  // one recording stream at a time
    WaveBlock* head_ = nullptr;
    WaveBlock* tail_ = nullptr;
    int32_t queued_ = 0;
    bool open_ = false;
    bool started_ = false;
    uint64_t dropped_ = 0;
    WaveInCallback callback_ = nullptr;
};

}  // namespace lv
