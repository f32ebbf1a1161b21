/*
 * Gives every backend the same mode and error texts, so a report reads alike whatever drive or
 * image plays the disc.
 */
#include "platform/media_control.h"

namespace lv {

// The checks run in order: an open door reports "open" even when discIn is true, and a missing
// disc reports "not ready" whatever the mode. For example, doorOpen false, discIn true and Paused
// give "paused".
const char* discModeText(bool doorOpen, bool discIn, DiscMode mode) {
    if (doorOpen) return "open";
    if (!discIn) return "not ready";
    return mode == DiscMode::Playing ? "playing" : mode == DiscMode::Paused ? "paused" : "stopped";
}

// Any code outside the listed results, negative ones included, falls to the default text.
std::string mediaErrorText(int32_t result) {
    switch (result) {
        case kMediaOk:
            return "The operation succeeded.";
        case kMediaNoDevice:
            return "No CD audio device is present, or it cannot be opened.";
        case kMediaAlreadyOpen:
            return "The CD audio device is already open.";
        case kMediaNotOpen:
            return "The CD audio device is not open.";
        case kMediaNotReady:
            return "The CD audio device is not ready: there is no disc, or the door is open.";
        case kMediaBadDeviceId:
            return "No CD audio device has this id.";
        case kMediaBadTrack:
            return "The track is not on the disc.";
        case kMediaCannotEject:
            return "The CD audio device cannot open its door.";
        case kMediaReadFailed:
            return "The disc cannot be read.";
        case kMediaBadImage:
            return "The disc image is malformed, or its data file cannot be used.";
        case kMediaNoAudioOutput:
            return "No sound output can play the disc.";
        default:
            return "Unknown CD audio error.";
    }
}

}  // namespace lv
