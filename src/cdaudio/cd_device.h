#pragma once
// The CD audio device the program talks to, modelled over a drive: the shared device that
// plays, pauses, stops, rewinds and ejects the disc and reports its mode as text; devices
// opened by kind, each with an id and a time format, to read the table of contents; the door
// and disc rules; the end-of-play notices and which command ends a play with which; and the
// texts of the results. Commands come from the main thread; a drive may report the end of a
// play from any thread.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cd_player.h"

namespace lv {

// Codes of the end-of-play notice. A play started with a notice target sends exactly one of
// these to it when the play ends, however it ends.
enum class CdNotice : int32_t {
    Successful = 1,  // the play reached the end of the disc
    Superseded = 2,  // a newer play with a notice target took over
    Aborted = 3,     // a pause, stop, rewind, eject or close ended the play
    Failure = 4,     // the disc could not be read on
};

// Id of a device opened by kind. 0 is never a valid id.
using CdDeviceId = int32_t;

// How a device reports positions.
enum class CdTimeFormat : int32_t {
    Milliseconds,          // a count of milliseconds (the format after opening)
    MinutesSecondsFrames,  // minutes in bits 0-7, seconds in bits 8-15, frames (1/75 s) in 16-23
};

// The text of a result, one line.
std::string cdResultText(CdResult result);

// A position in frames (1/75 s) packed in the MinutesSecondsFrames format.
inline uint32_t packMinutesSecondsFrames(uint32_t frames) {
    const uint32_t seconds = frames / 75;
    return (seconds / 60 & 0xFFu) | (seconds % 60) << 8 | (frames % 75) << 16;
}

class CdAudioDevice : private CdPlayListener {
  public:
    // The two seconds before the first sector, counted in every reported track position.
    static constexpr int32_t kLeadInFrames = 150;

    CdAudioDevice() = default;
    CdAudioDevice(const CdAudioDevice&) = delete;
    CdAudioDevice& operator=(const CdAudioDevice&) = delete;

    // Makes `drive` (may be null) the drive below. A different drive than before starts from
    // closed devices without touching the old one, which may be gone; a drive made anew in
    // the place of an old one is only told apart after the devices were closed or reset.
    void attach(CdDrive* drive);
    // Back to closed devices on no drive; plays still under way are no longer reported.
    void reset();

    // --- The shared device ---

    // Opens the drive for sharing and closes the door. NoDevice without a drive, the drive's
    // failure (NoDevice, BadImage, NoAudioOutput), or AlreadyOpen. A drive without a disc
    // still opens: the mode then says "not ready".
    CdResult openShared();
    // The mode as lower-case text: "playing", "paused", "stopped", "not ready" (no disc) or
    // "open" (door open). NotOpen while the shared device is closed; `text` untouched then.
    CdResult statusMode(std::string& text);
    // Plays from the current position to the end of the disc; a paused disc resumes where it
    // was paused, a rewound one plays from the start of track 1. With a `target`, it receives
    // one notice when this play ends, and a play still pending with a target gets Superseded.
    // NotOpen or NotReady, with no notice.
    CdResult play(MediaNoticeTarget* target);
    // Holds a play at its position (Aborted to a pending target); changes nothing when the
    // disc does not play. NotOpen or NotReady.
    CdResult pause();
    // Ends a play or pause (Aborted); the position stays where the play was. As pause().
    CdResult stop();
    // Ends a play or pause (Aborted) and moves to the start of track 1. As pause().
    CdResult seekToStart();
    // Ends any play (Aborted) and opens the door: the mode says "open" until the device is
    // opened again. NotOpen, or the drive's CannotEject (the disc stays, rewound).
    CdResult openDoor();
    // Ends any play (Aborted) and closes the shared device and every device opened by kind.
    // Ok also when nothing was open.
    CdResult closeAll();

    // --- Devices by id ---

    // Opens a device on its own, reading the disc's tracks, and stores its id in `id` (in
    // milliseconds format). NoDevice without a drive, or the drive's failure; `id` untouched.
    // A drive without a disc opens: its track queries say NotReady.
    CdResult openByKind(CdDeviceId& id);
    // The shared device's id while it is open, else 0.
    CdDeviceId sharedDeviceId() const;
    // Sets how positions of device `id` are reported. BadDeviceId.
    CdResult setTimeFormat(CdDeviceId id, CdTimeFormat format);
    // The number of tracks on the disc. BadDeviceId or NotReady.
    CdResult trackCount(CdDeviceId id, int32_t& count);
    // The start of track `track` (1-based) from the start of the disc, lead-in included, in
    // the device's time format. BadDeviceId, NotReady or BadTrack.
    CdResult trackPosition(CdDeviceId id, int32_t track, uint32_t& position);
    // Closes device `id`. BadDeviceId.
    CdResult close(CdDeviceId id);

    // --- Both ---

    // The text of a result, with the drive's reason of the last failed opening when it
    // failed this way; at most 255 characters.
    std::string errorText(CdResult result) const;

    // What tests read: the position in sectors from the first sector of the disc, whether
    // the shared device and its door are open, how many devices by id are open.
    int32_t positionSectors();
    bool isSharedOpen() const { return sharedOpen_; }
    bool isDoorOpen() const { return doorOpen_; }
    int32_t openDeviceCount() const { return static_cast<int32_t>(devices_.size()); }

  private:
    struct KindDevice {
        CdDeviceId id;
        CdTimeFormat format;
        DiscTracks tracks;
    };
    static constexpr CdDeviceId kSharedId = 1;

    CdResult ready();
    void noteFailure(CdResult result, const std::string& reason);
    void forget();
    const DiscTracks* tracksOf(CdDeviceId id, CdTimeFormat*& format);
    // Sends `notice` to the pending play's target, if there is one, and forgets the target.
    void endPlay(CdNotice notice);
    void playEnded(uint64_t play, CdPlayEnd end) override;

    // All on the main thread but the notice part.
    CdDrive* drive_ = nullptr;
    bool sharedOpen_ = false;
    bool doorOpen_ = false;
    bool rewound_ = false;  // the next play starts at track 1, not at the drive's position
    DiscTracks tracks_;
    CdTimeFormat sharedFormat_ = CdTimeFormat::Milliseconds;
    std::vector<KindDevice> devices_;
    CdDeviceId nextId_ = kSharedId + 1;
    std::string lastReason_;  // why the last opening failed
    CdResult lastReasonResult_ = CdResult::Ok;

    // The pending play's notice, which a command on the main thread or the drive's report
    // from any thread ends, whichever comes first.
    std::mutex noticeMutex_;
    MediaNoticeTarget* target_ = nullptr;  // guarded by noticeMutex_
    uint64_t play_ = 0;                    // guarded; the number of the play the target waits on
};

}  // namespace lv
