#pragma once
// CD audio: play, pause, stop, rewind and eject the disc through the CD audio device over the
// platform's drive, report the device's mode, and list the disc's tracks. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "cdaudio/cd_device.h"

namespace lv {

// The device's mode as the CD controls see it.
enum class CdMode : int32_t { Other = 0, Playing = 1, NotReady = 2, Paused = 3, Stopped = 4 };

// The commands sent to the shared CD audio device.
enum class CdCommand : int32_t { OpenShared, Play, Pause, Stop, SeekToStart, OpenDoor, CloseAll };

// The CD audio device over the drive installed in the platform record now. A newly installed
// drive starts with the device closed.
CdAudioDevice& cdDevice();

// The command's name in diagnostics ("play cdaudio notify", ...).
const char* cdCommandName(CdCommand command);

// Sends a command without a notice target. Returns the device's result; a failure's text is
// kept in cdState.lastCommandError. NoDevice without a drive.
CdResult cdSendCommand(CdCommand command);
// The same; a play sends its end-of-play notice to `window`.
CdResult cdSendCommandNotify(CdCommand command, MediaNoticeTarget* window);

// Opens the shared device and sets its time format to minutes/seconds/frames. True, or false
// after showing the failure's text through cdState.reportOpenError.
bool cdOpenDevice();
// Stops (see cdStop) and closes every CD audio device; returns the close's result.
CdResult cdCloseDevice();
// Plays from the current position; the end-of-play notice goes to `window`.
CdResult cdPlay(MediaNoticeTarget* window);
CdResult cdPause();
// Stops, waits one second on the platform clock, rewinds; returns the rewind's result.
CdResult cdStop();
CdResult cdEject();
// Asks the device for its mode afresh; Other when the query fails or there is no drive.
CdMode cdGetMode();
// The mode a mode text names: its start compared in any case with "playing", "not ready",
// "paused" and "stopped", in that order.
CdMode cdModeFromText(std::string_view text);

// Lines per listing: at most this many tracks are listed.
constexpr int32_t kCdMaxListedTracks = 20;
// Replaces `text` with one "Track %2d - %02d:%02d:%02d\r\n\r\n" line per track (at most 20),
// from the start positions in minutes, seconds and frames, through a device opened for the
// purpose. Returns Ok, or the result of the step that failed; lines made before it stay.
CdResult cdBuildTrackList(std::string& text);

// Asks for one track's start position, packed as the device gives it in minutes, seconds and
// frames.
using CdTrackPositionQuery = std::function<CdResult(int32_t track, uint32_t& packed)>;
// Appends the lines of tracks 1 to `count` (at most 20) to `text`, asking `position` for each
// in turn. Stops at the first query that fails and returns its result; the lines of the tracks
// before it stay.
CdResult cdAppendTrackLines(int32_t count, const CdTrackPositionQuery& position,
                            std::string& text);

}  // namespace lv
