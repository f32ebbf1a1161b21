#pragma once
// Media control of the CD audio device: the shared device that plays, pauses, stops, rewinds
// and ejects the disc and reports its mode as text; a command interface that opens the device
// on its own to read the table of contents; and the notice a play sends when it ends.
#include <cstdint>
#include <string>

namespace lv {

// Results of the media-control operations; 0 is success. errorText() gives each a text.
enum MediaResult : int32_t {
    kMediaOk = 0,
    kMediaNoDevice = 1,        // no CD audio device is present, or it cannot be opened
    kMediaAlreadyOpen = 2,     // the shared device is open already
    kMediaNotOpen = 3,         // the operation needs the device open
    kMediaNotReady = 4,        // no disc, or the door is open
    kMediaBadDeviceId = 5,     // the id names no device opened through the command interface
    kMediaBadTrack = 6,        // the track number is not on the disc
    kMediaCannotEject = 7,     // the device has no door it can open
    kMediaReadFailed = 8,      // the disc could not be read
    kMediaBadImage = 9,        // the disc image is malformed or its data file is unusable
    kMediaNoAudioOutput = 10,  // nothing can play the disc's sound
};

// Codes of the end-of-play notice. A play started with a notice target sends exactly one of
// these to it when the play ends, however it ends.
enum MediaNotice : int32_t {
    kMediaNoticeSuccessful = 1,  // the play reached the end of the disc
    kMediaNoticeSuperseded = 2,  // a newer play with a notice target took over
    kMediaNoticeAborted = 3,     // a pause, stop, seek, eject or close ended the play
    kMediaNoticeFailure = 4,     // the disc could not be read on
};

// Where a play's end-of-play notice goes: the main window, which turns it into a window
// message of kind MediaNotify with the code as its parameter. May be called on any thread.
class MediaNoticeTarget {
  public:
    virtual ~MediaNoticeTarget() = default;
    virtual void postMediaNotice(int32_t code) = 0;
};

// Id of a device opened through the command interface. 0 is never a valid id.
using MediaDeviceId = int32_t;

// How the command interface reports positions.
enum class MediaTimeFormat : int32_t {
    Milliseconds,          // a position is a count of milliseconds (the format after opening)
    MinutesSecondsFrames,  // minutes in bits 0-7, seconds in bits 8-15, frames (1/75 s) in 16-23
};

// The device kinds the command interface can open.
enum class MediaDeviceType : int32_t { CdAudio };

class MediaControl {
  public:
    virtual ~MediaControl() = default;

    // --- The shared device, addressed by kind, needing no id ---

    // Opens the CD audio device for sharing with other users of the drive. Fails with
    // kMediaNoDevice when there is no drive or image, kMediaBadImage when an image is
    // malformed, kMediaAlreadyOpen when it is open already. An open device without a disc
    // still opens: its mode then says "not ready".
    virtual int32_t openShared() = 0;
    // Writes the device's mode as lower-case text into `text`: "playing", "paused", "stopped",
    // "not ready" (no disc) or "open" (door open). Fails with kMediaNotOpen, text untouched.
    virtual int32_t statusMode(std::string& text) = 0;
    // Plays from the current position to the end of the disc and returns at once; a paused
    // disc resumes where it was paused. When `target` is not null it receives one notice
    // when this play ends; a play still pending with a target gets kMediaNoticeSuperseded.
    // Fails with kMediaNotOpen or kMediaNotReady; no notice is sent then.
    virtual int32_t play(MediaNoticeTarget* target) = 0;
    // Holds the play at its position (kMediaNoticeAborted to a pending target). Pausing a
    // disc that does not play changes nothing. Fails with kMediaNotOpen or kMediaNotReady.
    virtual int32_t pause() = 0;
    // Stops playing; the position stays where the play was. Fails like pause().
    virtual int32_t stop() = 0;
    // Stops any play and moves the position to the start of the first track. Fails like
    // pause().
    virtual int32_t seekToStart() = 0;
    // Stops any play and opens the door: the mode becomes "open" and the disc is out until
    // the device is opened again. Fails with kMediaNotOpen or kMediaCannotEject.
    virtual int32_t openDoor() = 0;
    // Stops any play and closes the shared device and every device the command interface
    // opened. Succeeds also when nothing was open.
    virtual int32_t closeAll() = 0;

    // --- The command interface: devices by id ---

    // Opens a device of the kind on its own and stores its id in `id` (in milliseconds time
    // format). Fails with kMediaNoDevice or kMediaBadImage; `id` is then untouched.
    virtual int32_t openByType(MediaDeviceType type, MediaDeviceId& id) = 0;
    // The id of the shared device while it is open, else 0.
    virtual MediaDeviceId sharedDeviceId() = 0;
    // Sets how positions of device `id` are reported. Fails with kMediaBadDeviceId.
    virtual int32_t setTimeFormat(MediaDeviceId id, MediaTimeFormat format) = 0;
    // The number of tracks on the disc. Fails with kMediaBadDeviceId or kMediaNotReady.
    virtual int32_t trackCount(MediaDeviceId id, int32_t& count) = 0;
    // The start of track `track` (1-based) from the start of the disc, two-second lead-in
    // included, in the device's time format. Fails with kMediaBadDeviceId, kMediaNotReady
    // or kMediaBadTrack.
    virtual int32_t trackPosition(MediaDeviceId id, int32_t track, uint32_t& position) = 0;
    // Closes device `id`. Fails with kMediaBadDeviceId.
    virtual int32_t close(MediaDeviceId id) = 0;

    // --- Both ---

    // The device's text for a result code, one line, at most 255 characters.
    virtual std::string errorText(int32_t result) const = 0;
    // Gives a device without a thread of its own the chance to end a play that is due by now
    // and send its notice, on the caller's thread. Devices with a thread do nothing here.
    virtual void poll() {}
};

// The texts every backend shares for the codes above.
std::string mediaErrorText(int32_t result);

// What a disc in a drive is doing, as every backend keeps it.
enum class DiscMode { Stopped, Playing, Paused };
// The mode text a backend reports: "open" with the door open, "not ready" without a disc,
// otherwise the disc's mode.
const char* discModeText(bool doorOpen, bool discIn, DiscMode mode);

// A position in frames (1/75 s) packed in the MinutesSecondsFrames format.
inline uint32_t packMinutesSecondsFrames(uint32_t frames) {
    const uint32_t seconds = frames / 75;
    return (seconds / 60 & 0xFFu) | (seconds % 60) << 8 | (frames % 75) << 16;
}

}  // namespace lv
