#include "cdaudio/cd_audio.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "cdaudio/cd_state.h"
#include "platform/clock.h"
#include "platform/media_control.h"
#include "platform/platform.h"

namespace lv {

namespace {

constexpr uint32_t kStopSettleMs = 1000;  // the drive finishes stopping before the rewind
constexpr size_t kErrorTextLength = 255;

int32_t sendTo(MediaControl& media, CdCommand command, MediaNoticeTarget* window) {
    switch (command) {
        case CdCommand::OpenShared:
            return media.openShared();
        case CdCommand::Play:
            return media.play(window);
        case CdCommand::Pause:
            return media.pause();
        case CdCommand::Stop:
            return media.stop();
        case CdCommand::SeekToStart:
            return media.seekToStart();
        case CdCommand::OpenDoor:
            return media.openDoor();
        case CdCommand::CloseAll:
            return media.closeAll();
    }
    return kMediaNoDevice;
}

std::string errorTextOf(int32_t result) {
    MediaControl* media = platform().media;
    std::string text = media != nullptr ? media->errorText(result) : mediaErrorText(result);
    if (text.size() > kErrorTextLength) text.resize(kErrorTextLength);
    return text;
}

int32_t send(CdCommand command, MediaNoticeTarget* window) {
    MediaControl* media = platform().media;
    const int32_t result = media != nullptr ? sendTo(*media, command, window) : kMediaNoDevice;
    if (result != kMediaOk) {
        cdState.lastCommandError = std::string(cdCommandName(command)) + ": " + errorTextOf(result);
    }
    return result;
}

struct ModeKeyword {
    std::string_view text;
    CdMode mode;
};
constexpr ModeKeyword kModeKeywords[] = {
    {"playing", CdMode::Playing},
    {"not ready", CdMode::NotReady},
    {"paused", CdMode::Paused},
    {"stopped", CdMode::Stopped},
};

bool startsWithAnyCase(std::string_view text, std::string_view keyword) {
    if (text.size() < keyword.size()) return false;
    return std::equal(keyword.begin(), keyword.end(), text.begin(), [](char k, char t) {
        return std::tolower(static_cast<unsigned char>(k)) ==
               std::tolower(static_cast<unsigned char>(t));
    });
}

void appendTrackLine(std::string& text, int32_t track, uint32_t packed) {
    char line[64];  // 26 characters for tracks up to 99
    std::snprintf(line, sizeof line, "Track %2d - %02d:%02d:%02d\r\n\r\n", track,
                  static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                  static_cast<int>((packed >> 16) & 0xFF));
    text += line;
}

// Steps 3 to 5 of the listing, on an opened device.
int32_t listTracks(MediaControl& media, MediaDeviceId id, std::string& text) {
    if (int32_t r = media.setTimeFormat(id, MediaTimeFormat::MinutesSecondsFrames); r != kMediaOk)
        return r;
    int32_t count = 0;
    if (int32_t r = media.trackCount(id, count); r != kMediaOk) return r;
    count = std::min(count, kCdMaxListedTracks);
    for (int32_t track = 1; track <= count; ++track) {
        uint32_t packed = 0;
        if (int32_t r = media.trackPosition(id, track, packed); r != kMediaOk) return r;
        appendTrackLine(text, track, packed);
    }
    return kMediaOk;
}

}  // namespace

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

int32_t cdSendCommand(CdCommand command) {
    return send(command, nullptr);
}

int32_t cdSendCommandNotify(CdCommand command, MediaNoticeTarget* window) {
    return send(command, window);
}

int32_t cdOpenDevice() {
    const int32_t result = cdSendCommand(CdCommand::OpenShared);
    if (result != kMediaOk) {
        if (cdState.reportOpenError != nullptr) cdState.reportOpenError(errorTextOf(result));
        return 0;
    }
    MediaControl* media = platform().media;
    media->setTimeFormat(media->sharedDeviceId(), MediaTimeFormat::MinutesSecondsFrames);
    return 1;
}

int32_t cdCloseDevice() {
    cdStop();
    return cdSendCommand(CdCommand::CloseAll);
}

int32_t cdPlay(MediaNoticeTarget* window) {
    return cdSendCommandNotify(CdCommand::Play, window);
}

int32_t cdPause() {
    return cdSendCommand(CdCommand::Pause);
}

int32_t cdStop() {
    cdSendCommand(CdCommand::Stop);
    if (Clock* clock = platform().clock; clock != nullptr) clock->sleepMs(kStopSettleMs);
    return cdSendCommand(CdCommand::SeekToStart);
}

int32_t cdEject() {
    return cdSendCommand(CdCommand::OpenDoor);
}

CdMode cdGetMode() {
    MediaControl* media = platform().media;
    if (media == nullptr) return CdMode::Other;
    std::string text;
    if (media->statusMode(text) != kMediaOk) return CdMode::Other;
    return cdModeFromText(text);
}

CdMode cdModeFromText(std::string_view text) {
    for (const ModeKeyword& keyword : kModeKeywords) {
        if (startsWithAnyCase(text, keyword.text)) return keyword.mode;
    }
    return CdMode::Other;
}

int32_t cdBuildTrackList(std::string& text) {
    text.clear();
    MediaControl* media = platform().media;
    if (media == nullptr) return kMediaNoDevice;
    MediaDeviceId id = 0;
    if (int32_t r = media->openByType(MediaDeviceType::CdAudio, id); r != kMediaOk) return r;
    const int32_t listed = listTracks(*media, id, text);
    const int32_t closed = media->close(id);
    return listed != kMediaOk ? listed : closed;
}

}  // namespace lv
