/*
 * Maps the main window's CD command ids to enabled and checked states and to actions in cd_audio.
 * The single switch is cdState.controlsEnabled. "Control CD" opens or closes the device and flips
 * the switch. The window hooks reopen or close the device. A notice that a play succeeded rewinds
 * and plays again.
 */
#include "cdaudio/cd_control.h"

#include "cdaudio/cd_audio.h"
#include "cdaudio/cd_state.h"

namespace lv {

namespace {

// Eject is enabled in every mode except NotReady and Other, and Play only when paused or stopped.
bool enabledInMode(int32_t commandId, CdMode mode) {
    switch (commandId) {
        case kCdCommandPlay:
            return mode == CdMode::Paused || mode == CdMode::Stopped;
        case kCdCommandStop:
            return mode == CdMode::Playing || mode == CdMode::Paused;
        case kCdCommandPause:
            return mode == CdMode::Playing;
        case kCdCommandEject:
            return mode == CdMode::Playing || mode == CdMode::Paused || mode == CdMode::Stopped;
        default:
            return false;
    }
}

}  // namespace

CdCommandUi cdCommandUi(int32_t commandId) {
    const bool controlsOn = cdState.controlsEnabled;
    // "Control CD" is always enabled, and its check mark mirrors the switch.
    if (commandId == kCdCommandControl) return {true, controlsOn};
    if (!controlsOn) return {false, false};
    switch (commandId) {
        case kCdCommandPlay:
        case kCdCommandStop:
        case kCdCommandPause:
        case kCdCommandEject:
            // Each of the four queries asks the device for its mode again.
            return {enabledInMode(commandId, cdGetMode()), false};
        default:
            return {false, false};
    }
}

void cdRunCommand(int32_t commandId, MediaNoticeTarget* window) {
    switch (commandId) {
        case kCdCommandPlay:
            cdPlay(window);
            break;
        case kCdCommandStop:
            cdStop();
            break;
        case kCdCommandPause:
            cdPause();
            break;
        case kCdCommandEject:
            cdEject();
            break;
        case kCdCommandControl:
            cdToggleControls();
            break;
        default:
            break;
    }
}

void cdToggleControls() {
    if (cdState.controlsEnabled) {
        cdCloseDevice();
        // The controls go off even if the close fails.
        cdState.controlsEnabled = false;
    } else if (cdOpenDevice()) {
        cdState.controlsEnabled = true;
    }
}

void cdOnMainWindowCreated() {
    // A failed open turns the controls off.
    if (cdState.controlsEnabled) cdState.controlsEnabled = cdOpenDevice();
}

void cdOnMainWindowDestroyed() {
    cdCloseDevice();
}

void cdOnMediaNotice(int32_t code, MediaNoticeTarget* window) {
    // A stop, pause, eject or a read failure ended the play: no repeat.
    if (code != static_cast<int32_t>(CdNotice::Successful)) return;
    // The seek marks the device as rewound, so the next play starts from the first track.
    cdSendCommand(CdCommand::SeekToStart);
    cdPlay(window);
}

}  // namespace lv
