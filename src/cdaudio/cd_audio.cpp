/*
 * Turns CD commands into calls on one CdAudioDevice held here. That device is re-attached to the
 * platform's current drive on every cdDevice() call. Each failed command leaves its name and error
 * text in cdState. The public functions combine commands: stop then rewind, and stop then close
 * all. The mode is parsed from the device's status text by prefix. A track listing opens a
 * separate device, lists through it and then closes it.
 */
#include "cdaudio/cd_audio.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "cdaudio/cd_state.h"
#include "platform/platform.h"

namespace lv {

namespace {

// The one device behind every command. Re-attaching it forgets its state only when the drive
// pointer changes.
CdAudioDevice device;

CdResult sendTo(CdAudioDevice& cd, CdCommand command, MediaNoticeTarget* window) {
    switch (command) {
        case CdCommand::OpenShared:
            return cd.openShared();
        case CdCommand::Play:
            return cd.play(window);
        case CdCommand::Pause:
            return cd.pause();
        case CdCommand::Stop:
            return cd.stop();
        case CdCommand::SeekToStart:
            return cd.seekToStart();
        case CdCommand::OpenDoor:
            return cd.openDoor();
        case CdCommand::CloseAll:
            return cd.closeAll();
    }
    // Reached only for a value outside the enum.
    return CdResult::NoDevice;
}

CdResult send(CdCommand command, MediaNoticeTarget* window) {
    CdAudioDevice& cd = cdDevice();
    const CdResult result = sendTo(cd, command, window);
    // A success leaves the earlier error text in place.
    if (result != CdResult::Ok) {
        cdState.lastCommandError =
            std::string(cdCommandName(command)) + ": " + cd.errorText(result);
    }
    return result;
}

struct ModeKeyword {
    std::string_view text;
    CdMode mode;
};
// No keyword is a prefix of another, so the order decides nothing. A door-open status of "open"
// matches none of them and gives Other.
constexpr ModeKeyword kModeKeywords[] = {
    {"playing", CdMode::Playing},
    {"not ready", CdMode::NotReady},
    {"paused", CdMode::Paused},
    {"stopped", CdMode::Stopped},
};

bool startsWithAnyCase(std::string_view text, std::string_view keyword) {
    // Checking the length first keeps std::equal from reading past the end of text.
    if (text.size() < keyword.size()) return false;
    // The casts to unsigned char keep std::tolower defined for bytes above 127.
    return std::equal(keyword.begin(), keyword.end(), text.begin(), [](char k, char t) {
        return std::tolower(static_cast<unsigned char>(k)) ==
               std::tolower(static_cast<unsigned char>(t));
    });
}

void appendTrackLine(std::string& text, int32_t track, uint32_t packed) {
    char line[64];  // 26 characters for tracks up to 99
    // The low byte is minutes, the next seconds and the next frames: packed 0x00201003 gives
    // "Track  1 - 03:16:32".
    std::snprintf(line, sizeof line, "Track %2d - %02d:%02d:%02d\r\n\r\n", track,
                  static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                  static_cast<int>((packed >> 16) & 0xFF));
    text += line;
}

// Steps 3 to 5 of the listing, on an opened device.
CdResult listTracks(CdAudioDevice& cd, CdDeviceId id, std::string& text) {
    // Set on the listing device itself, so trackPosition packs minutes, seconds and frames instead
    // of milliseconds.
    if (CdResult r = cd.setTimeFormat(id, CdTimeFormat::MinutesSecondsFrames); r != CdResult::Ok)
        return r;
    int32_t count = 0;
    if (CdResult r = cd.trackCount(id, count); r != CdResult::Ok) return r;
    // The lambda holds cd and id by reference, and it is only called within this call.
    return cdAppendTrackLines(
        count, [&](int32_t track, uint32_t& packed) { return cd.trackPosition(id, track, packed); },
        text);
}

}  // namespace

CdAudioDevice& cdDevice() {
    device.attach(platform().cdDrive);
    return device;
}

const char* cdCommandName(CdCommand command) {
    switch (command) {
        case CdCommand::OpenShared:
            return "open cdaudio shareable";
        case CdCommand::Play:
            return "play cdaudio notify";
        case CdCommand::Pause:
            return "pause cdaudio";
        case CdCommand::Stop:
            return "stop cdaudio";
        case CdCommand::SeekToStart:
            return "seek cdaudio to start";
        case CdCommand::OpenDoor:
            return "set cdaudio door open";
        case CdCommand::CloseAll:
            return "close all";
    }
    return "?";
}

CdResult cdSendCommand(CdCommand command) {
    return send(command, nullptr);
}

CdResult cdSendCommandNotify(CdCommand command, MediaNoticeTarget* window) {
    return send(command, window);
}

bool cdOpenDevice() {
    const CdResult result = cdSendCommand(CdCommand::OpenShared);
    if (result != CdResult::Ok) {
        // Without a reporter, the failure is left only in cdState.lastCommandError.
        if (cdState.reportOpenError != nullptr) cdState.reportOpenError(cdDevice().errorText(result));
        return false;
    }
    CdAudioDevice& cd = cdDevice();
    // The result is ignored, so the open counts as successful once the shared device opens.
    cd.setTimeFormat(cd.sharedDeviceId(), CdTimeFormat::MinutesSecondsFrames);
    return true;
}

CdResult cdCloseDevice() {
    // The stop's and rewind's results are discarded; only the close's result is returned.
    cdStop();
    return cdSendCommand(CdCommand::CloseAll);
}

CdResult cdPlay(MediaNoticeTarget* window) {
    return cdSendCommandNotify(CdCommand::Play, window);
}

CdResult cdPause() {
    return cdSendCommand(CdCommand::Pause);
}

// The rewind follows the stop at once: the drive is played digitally (its samples read and
// sent to the sound output), so there is no spinning mechanism to wait for.
CdResult cdStop() {
    // The stop's result is discarded, so a failed stop still leads to a rewind attempt.
    cdSendCommand(CdCommand::Stop);
    return cdSendCommand(CdCommand::SeekToStart);
}

CdResult cdEject() {
    return cdSendCommand(CdCommand::OpenDoor);
}

CdMode cdGetMode() {
    std::string text;
    // A shared device that is not open gives NotOpen here, and so Other.
    if (cdDevice().statusMode(text) != CdResult::Ok) return CdMode::Other;
    return cdModeFromText(text);
}

CdMode cdModeFromText(std::string_view text) {
    for (const ModeKeyword& keyword : kModeKeywords) {
        if (startsWithAnyCase(text, keyword.text)) return keyword.mode;
    }
    return CdMode::Other;
}

CdResult cdAppendTrackLines(int32_t count, const CdTrackPositionQuery& position,
                            std::string& text) {
    // A count of zero or less appends nothing and returns Ok.
    count = std::min(count, kCdMaxListedTracks);
    for (int32_t track = 1; track <= count; ++track) {
        uint32_t packed = 0;
        if (CdResult r = position(track, packed); r != CdResult::Ok) return r;
        appendTrackLine(text, track, packed);
    }
    return CdResult::Ok;
}

CdResult cdBuildTrackList(std::string& text) {
    // The text is cleared first, so any lines kept after a failure come from this call.
    text.clear();
    CdAudioDevice& cd = cdDevice();
    CdDeviceId id = 0;
    if (CdResult r = cd.openByKind(id); r != CdResult::Ok) return r;
    const CdResult listed = listTracks(cd, id, text);
    // The close runs whenever the open succeeded, even after a failed listing, and a listing
    // failure takes precedence over the close's result.
    const CdResult closed = cd.close(id);
    return listed != CdResult::Ok ? listed : closed;
}

}  // namespace lv
