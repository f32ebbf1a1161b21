#pragma once
// Sound output of 16-bit stereo samples at 44100 Hz, written by one producer thread that the
// output paces to real time.
#include <cstdint>
#include <string>

namespace lv {

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;

    // Opens the output; sound plays as soon as it is written. Called before any write. False
    // with `error` set when no output device can play the format; the output then stays
    // closed and writes are dropped. Opening an open output does nothing and returns true.
    virtual bool open(std::string& error) = 0;
    // Queues `frames` sample frames (two interleaved signed 16-bit samples each). Blocks while
    // the output holds more than its latency, so a producer writing in a loop keeps pace with
    // real time. Called on the producer's thread only; dropped while closed.
    virtual void write(const int16_t* samples, uint32_t frames) = 0;
    // Drops what is queued and not yet heard (a stop, seek or eject). Any thread.
    virtual void flush() = 0;
    // Stops and closes the output; what is queued is dropped. Any thread, not during write().
    virtual void close() = 0;
};

}  // namespace lv
