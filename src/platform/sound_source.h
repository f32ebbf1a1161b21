#pragma once
// A source of recorded sound: a capture device (the monitors of the desktop's outputs among
// them), an audio file, or what the disc plays. Started with a format and a sink, it hands
// the sink every recorded byte, in order, until it is stopped.
#include <cstdint>
#include <string>
#include <vector>

namespace lv {

// The recording format. Samples are unsigned bytes, 128 being the centre line; a sample
// frame holds one byte per channel, left first.
struct SoundFormat {
    int32_t channels = 2;
    int32_t samplesPerSecond = 44100;
    int32_t bitsPerSample = 8;
};

// Receives what a started source records.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    // `count` bytes of whole sample frames in the started format, following the bytes of the
    // previous call without a gap. Called on the source's own thread, or from poll() on the
    // caller's thread for a source without one; never two calls at once, and never after
    // stop() returned. It must not call back into the source.
    virtual void onSound(const uint8_t* bytes, uint32_t count) = 0;
};

enum class SoundStartResult {
    Started,
    NoDevice,        // no device to record from (none present, none matches, or it cannot open now)
    BadFormat,       // the source cannot record this format
    AlreadyStarted,  // started twice without a stop between
};

class SoundSource {
public:
    virtual ~SoundSource() = default;

    // Starts recording `format` from `device` into `sink`. `device` is any part of the name
    // of one of listDevices()' names, in any case (a name given whole picks that device even
    // when another name holds it too); empty means the source's default. A source that does
    // not record from devices (a file, the disc) ignores it. Called from the engine or menu
    // thread while stopped; `sink` must outlive the recording. Started: the sink hears sound
    // from now on. Otherwise nothing is recorded, the source stays stopped, and lastError()
    // says why for NoDevice. A stopped source can be started again, for the next run.
    virtual SoundStartResult start(const SoundFormat& format, const std::string& device,
                                   SoundSink& sink) = 0;
    // Stops recording; the sink is not called after this returns. Harmless when stopped.
    virtual void stop() = 0;
    // The names of the devices the source can record from, monitors of the desktop's outputs
    // included, as start() accepts them. Called when the user is to choose; the source may be
    // stopped or started. False with `error` set when they cannot be listed; an empty list
    // (or a source without devices) is not an error.
    virtual bool listDevices(std::vector<std::string>& names, std::string& error) = 0;
    // The source's own words for its last failure (an open that failed, a device that went
    // away); empty when it has none. Any thread.
    virtual std::string lastError() const = 0;
    // Lets a source without a thread of its own record what is due by now, calling the sink
    // on the caller's thread. Called once per frame (and per meter reading) while started;
    // sources with their own thread do nothing.
    virtual void poll() {}
    // True while a started source has gone away (unplugged, or its sound server stopped):
    // nothing is recorded meanwhile. The source opens the device again by itself once it is
    // back and goes on into the same sink. False while stopped. Any thread.
    virtual bool lost() const { return false; }
};

// The device `part` picks among `names`: the name equal to it, else the first holding it in
// any case; -1 when none does. Sources that offer devices choose with this.
int32_t chooseSoundDevice(const std::vector<std::string>& names, const std::string& part);

}  // namespace lv
