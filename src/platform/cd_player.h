#pragma once
// A CD drive as the program needs it: the disc's tracks, playing from a sector to the end of
// the disc, pause and resume, stop, opening the tray, the mode and the position, and a report
// when a play ends by itself. A drive only reads the disc and plays its sound; the rules of the
// CD audio device (shared and listing devices, time formats, mode texts, door rules, the
// end-of-play notices) are the CD model's, above this seam.
#include <cstdint>
#include <string>
#include <vector>

namespace lv {

// Results of CD operations. A drive returns only the ones its methods name; the others are the
// CD model's own.
enum class CdResult : int32_t {
    Ok,
    NoDevice,       // no CD drive or image is present, or it cannot be opened
    AlreadyOpen,    // the shared device is open already
    NotOpen,        // the operation needs the device open
    NotReady,       // no disc, or the door is open
    BadDeviceId,    // the id names no device opened for the track listing
    BadTrack,       // the track number is not on the disc
    CannotEject,    // the drive has no door it can open
    ReadFailed,     // the disc could not be read
    BadImage,       // the disc image is malformed or its data file is unusable
    NoAudioOutput,  // nothing can play the disc's sound
};

// Where a play's end-of-play notice goes: the main window, which turns it into a window
// message of kind MediaNotify with the code as its parameter. May be called on any thread.
class MediaNoticeTarget {
  public:
    virtual ~MediaNoticeTarget() = default;
    virtual void postMediaNotice(int32_t code) = 0;
};

// The disc's table of contents in sectors (1/75 s) from the first sector of the disc; the
// two-second lead-in before it is not counted.
struct DiscTracks {
    std::vector<int32_t> trackStarts;  // track 1 first; empty without a disc
    int32_t end = 0;                   // one past the last sector
};

// What the drive is doing.
enum class CdDriveMode : int32_t { NoDisc, Stopped, Playing, Paused };

// How a play ended by itself.
enum class CdPlayEnd : int32_t { ReachedEnd, ReadFailed };

// Hears the end of a play. `play` is the number the play was started or resumed with.
class CdPlayListener {
  public:
    virtual ~CdPlayListener() = default;
    // Called once when a play reaches the end of the disc or the disc cannot be read on; not
    // called for a play that a command ended. May be called on any thread, also from inside
    // a drive call, never with a lock of the drive held.
    virtual void playEnded(uint64_t play, CdPlayEnd end) = 0;
};

class CdDrive {
  public:
    virtual ~CdDrive() = default;

    // Opens the drive or image for playing, reads its tracks into `tracks` and rests at the
    // start of track 1. Ok: a disc is in; NotReady: opened, but there is no disc (`tracks`
    // empty, mode NoDisc). Not opened: NoDevice (no drive or image), BadImage, or
    // NoAudioOutput (nothing can play the sound), with the reason in `reason` when the drive
    // knows one. Called while closed.
    virtual CdResult open(DiscTracks& tracks, std::string& reason) = 0;
    // Reads the disc's tracks on the side, open or not, without touching a play. Ok, NotReady
    // (no disc: `tracks` empty), NoDevice, BadImage or ReadFailed, with `reason` as open().
    virtual CdResult readTracks(DiscTracks& tracks, std::string& reason) = 0;
    // Plays from `sector` to the end of the disc and returns at once; a play or pause under
    // way ends without a report. `listener` hears the end of this play as number `play`, and
    // must outlive the drive. Called while open with a disc.
    virtual void play(int32_t sector, uint64_t play, CdPlayListener& listener) = 0;
    // Holds a play where it is (mode Paused); does nothing unless playing.
    virtual void pause() = 0;
    // Plays on from where pause() held, the end reported as number `play`; does nothing
    // unless paused.
    virtual void resume(uint64_t play, CdPlayListener& listener) = 0;
    // Ends a play or pause without a report; the position stays where it was.
    virtual void stop() = 0;
    // Ends any play without a report and opens the tray: Ok, the disc is then out (mode
    // NoDisc) until the next open(); CannotEject, the disc stays in, resting at the start of
    // track 1; NotOpen when the drive lost its handle. Called while open.
    virtual CdResult eject() = 0;
    // Ends any play without a report and closes the drive; closing a closed drive does
    // nothing. No listener is called after it returns.
    virtual void close() = 0;
    // The mode now; NoDisc also while closed.
    virtual CdDriveMode mode() = 0;
    // The sector the play is at (the next to be heard).
    virtual int32_t position() = 0;
    // Gives a drive without a thread of its own the chance to end a play that is due by now,
    // reporting it on the caller's thread. Drives with a thread do nothing here.
    virtual void poll() {}
};

}  // namespace lv
