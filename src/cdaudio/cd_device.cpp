/*
 * Models a CD audio device over a CdDrive. The shared device's open, door, rewound and time-format
 * state is kept here. Devices opened by kind each hold their own copy of the tracks and their own
 * time format. Shared commands check readiness, pass the command to the drive and end the pending
 * play notice. A play number and target, guarded by noticeMutex_, let the drive's end-of-play
 * report reach only the latest play's target, and at most once. Error text joins a fixed sentence
 * to the drive's last reason when that reason belongs to the same result.
 */
#include "cdaudio/cd_device.h"

#include <algorithm>

namespace lv {

namespace {

// errorText truncates its text to this many characters.
constexpr size_t kErrorTextLength = 255;

const char* modeText(CdDriveMode mode) {
    switch (mode) {
        case CdDriveMode::Playing:
            return "playing";
        case CdDriveMode::Paused:
            return "paused";
        case CdDriveMode::Stopped:
            return "stopped";
        case CdDriveMode::NoDisc:
            break;
    }
    // NoDisc, and any value outside the enum, reads as "not ready".
    return "not ready";
}

}  // namespace

std::string cdResultText(CdResult result) {
    switch (result) {
        case CdResult::Ok:
            return "The operation succeeded.";
        case CdResult::NoDevice:
            return "No CD audio device is present, or it cannot be opened.";
        case CdResult::AlreadyOpen:
            return "The CD audio device is already open.";
        case CdResult::NotOpen:
            return "The CD audio device is not open.";
        case CdResult::NotReady:
            return "The CD audio device is not ready: there is no disc, or the door is open.";
        case CdResult::BadDeviceId:
            return "No CD audio device has this id.";
        case CdResult::BadTrack:
            return "The track is not on the disc.";
        case CdResult::CannotEject:
            return "The CD audio device cannot open its door.";
        case CdResult::ReadFailed:
            return "The disc cannot be read.";
        case CdResult::BadImage:
            return "The disc image is malformed, or its data file cannot be used.";
        case CdResult::NoAudioOutput:
            return "No sound output can play the disc.";
    }
    return "Unknown CD audio error.";
}

void CdAudioDevice::attach(CdDrive* drive) {
    // Attaching the same drive again keeps all state, so repeated cdDevice() calls are cheap.
    if (drive == drive_) return;
    forget();
    drive_ = drive;
}

void CdAudioDevice::reset() {
    forget();
    drive_ = nullptr;
    lastReason_.clear();
    lastReasonResult_ = CdResult::Ok;
}

// Drops the state of the devices without a word to the drive. The play number moves on, so a
// late report of a play under way finds no target.
void CdAudioDevice::forget() {
    sharedOpen_ = false;
    doorOpen_ = false;
    rewound_ = false;
    tracks_ = DiscTracks{};
    sharedFormat_ = CdTimeFormat::Milliseconds;
    devices_.clear();
    // The lock covers only target_ and play_, the fields that the drive's report reads.
    std::lock_guard<std::mutex> lock(noticeMutex_);
    target_ = nullptr;
    ++play_;
}

void CdAudioDevice::noteFailure(CdResult result, const std::string& reason) {
    lastReason_ = reason;
    lastReasonResult_ = result;
}

void CdAudioDevice::endPlay(CdNotice notice) {
    MediaNoticeTarget* target = nullptr;
    {
        // The target is taken and cleared under the lock, then posted to outside it, so each
        // target hears of a play at most once.
        std::lock_guard<std::mutex> lock(noticeMutex_);
        target = target_;
        target_ = nullptr;
    }
    if (target != nullptr) target->postMediaNotice(static_cast<int32_t>(notice));
}

void CdAudioDevice::playEnded(uint64_t play, CdPlayEnd end) {
    MediaNoticeTarget* target = nullptr;
    {
        std::lock_guard<std::mutex> lock(noticeMutex_);
        // A report that carries an old play number is dropped before touching target_.
        if (play != play_) return;  // a play that a newer one replaced
        target = target_;
        target_ = nullptr;
    }
    const CdNotice notice =
        end == CdPlayEnd::ReachedEnd ? CdNotice::Successful : CdNotice::Failure;
    if (target != nullptr) target->postMediaNotice(static_cast<int32_t>(notice));
}

// The checks every command on the shared device makes: the device open, a disc in with the
// door closed.
CdResult CdAudioDevice::ready() {
    if (!sharedOpen_) return CdResult::NotOpen;
    // sharedOpen_ is set only when a drive is attached, and attach and reset clear it through
    // forget, so drive_ is non-null here.
    if (doorOpen_ || drive_->mode() == CdDriveMode::NoDisc) return CdResult::NotReady;
    return CdResult::Ok;
}

CdResult CdAudioDevice::openShared() {
    if (drive_ == nullptr) return CdResult::NoDevice;
    if (sharedOpen_) return CdResult::AlreadyOpen;
    DiscTracks tracks;
    std::string reason;
    const CdResult opened = drive_->open(tracks, reason);
    // NotReady from the drive still counts as opened; later commands then fail in ready() until a
    // disc is in.
    if (opened != CdResult::Ok && opened != CdResult::NotReady) {
        noteFailure(opened, reason);
        return opened;
    }
    sharedOpen_ = true;
    doorOpen_ = false;  // opening the device closes the door
    rewound_ = false;
    tracks_ = std::move(tracks);
    sharedFormat_ = CdTimeFormat::Milliseconds;
    return CdResult::Ok;
}

CdResult CdAudioDevice::statusMode(std::string& text) {
    if (!sharedOpen_) return CdResult::NotOpen;
    // A door-open status gives "open", which cdModeFromText maps to Other.
    text = doorOpen_ ? "open" : modeText(drive_->mode());
    return CdResult::Ok;
}

CdResult CdAudioDevice::play(MediaNoticeTarget* target) {
    if (CdResult r = ready(); r != CdResult::Ok) return r;
    // A new target ends the previous play's notice as Superseded before taking its place.
    if (target != nullptr) endPlay(CdNotice::Superseded);
    uint64_t play = 0;
    {
        std::lock_guard<std::mutex> lock(noticeMutex_);
        // With a null target, the play keeps the current number and target_, so an earlier play's
        // target receives this play's end.
        if (target != nullptr) {
            target_ = target;
            ++play_;
        }
        play = play_;
    }
    // A paused drive resumes where it is and ignores the rewound flag.
    if (drive_->mode() == CdDriveMode::Paused) {
        drive_->resume(play, *this);
    } else {
        // After a rewind with tracks known, the play starts at the first track's start; otherwise
        // it starts at the drive's current position.
        const bool toStart = rewound_ && !tracks_.trackStarts.empty();
        const int32_t from = toStart ? tracks_.trackStarts.front() : drive_->position();
        drive_->play(from, play, *this);
    }
    rewound_ = false;
    return CdResult::Ok;
}

CdResult CdAudioDevice::pause() {
    if (CdResult r = ready(); r != CdResult::Ok) return r;
    // Pausing when not playing is a no-op success and sends no notice.
    if (drive_->mode() != CdDriveMode::Playing) return CdResult::Ok;
    drive_->pause();
    endPlay(CdNotice::Aborted);
    return CdResult::Ok;
}

CdResult CdAudioDevice::stop() {
    if (CdResult r = ready(); r != CdResult::Ok) return r;
    drive_->stop();
    endPlay(CdNotice::Aborted);
    return CdResult::Ok;
}

CdResult CdAudioDevice::seekToStart() {
    if (CdResult r = ready(); r != CdResult::Ok) return r;
    // Rewinding here is a stop plus a flag; positionSectors and the next play then use the first
    // track's start.
    drive_->stop();
    endPlay(CdNotice::Aborted);
    rewound_ = true;
    return CdResult::Ok;
}

CdResult CdAudioDevice::openDoor() {
    if (!sharedOpen_) return CdResult::NotOpen;
    const CdResult result = drive_->eject();
    endPlay(CdNotice::Aborted);
    // The door counts as open when the eject succeeded or the disc is gone. Otherwise the disc
    // stays and is treated as rewound.
    if (result == CdResult::Ok || drive_->mode() == CdDriveMode::NoDisc) {
        doorOpen_ = true;
    } else {
        rewound_ = true;  // the door stayed shut: the disc is still in
    }
    return result;
}

CdResult CdAudioDevice::closeAll() {
    // The drive is closed only when the shared device was open, yet the call always returns Ok.
    // The devices opened by kind are dropped too, while tracks_ stays as it is.
    if (sharedOpen_) drive_->close();
    endPlay(CdNotice::Aborted);
    sharedOpen_ = false;
    doorOpen_ = false;
    rewound_ = false;
    devices_.clear();
    return CdResult::Ok;
}

CdResult CdAudioDevice::openByKind(CdDeviceId& id) {
    if (drive_ == nullptr) return CdResult::NoDevice;
    DiscTracks tracks;
    std::string reason;
    const CdResult read = drive_->readTracks(tracks, reason);
    if (read != CdResult::Ok && read != CdResult::NotReady) {
        noteFailure(read, reason);
        return read;
    }
    // A drive that is not ready gives an empty track copy, so trackCount on that device later
    // reports NotReady.
    if (read != CdResult::Ok) tracks = DiscTracks{};
    id = nextId_++;
    devices_.push_back({id, CdTimeFormat::Milliseconds, std::move(tracks)});
    return CdResult::Ok;
}

CdDeviceId CdAudioDevice::sharedDeviceId() const {
    // 0 while the shared device is closed.
    return sharedOpen_ ? kSharedId : 0;
}

// The tracks device `id` reads and its time format; null for an unknown id. The shared
// device reads no tracks while it is not ready.
const DiscTracks* CdAudioDevice::tracksOf(CdDeviceId id, CdTimeFormat*& format) {
    // Empty, so trackCount and trackPosition give NotReady for a shared device that is not ready.
    static const DiscTracks kNone;
    if (sharedOpen_ && id == kSharedId) {
        format = &sharedFormat_;
        return ready() == CdResult::Ok ? &tracks_ : &kNone;
    }
    auto found = std::find_if(devices_.begin(), devices_.end(),
                              [id](const KindDevice& d) { return d.id == id; });
    if (found == devices_.end()) return nullptr;
    format = &found->format;
    return &found->tracks;
}

CdResult CdAudioDevice::setTimeFormat(CdDeviceId id, CdTimeFormat format) {
    CdTimeFormat* current = nullptr;
    if (tracksOf(id, current) == nullptr) return CdResult::BadDeviceId;
    *current = format;
    return CdResult::Ok;
}

CdResult CdAudioDevice::trackCount(CdDeviceId id, int32_t& count) {
    CdTimeFormat* format = nullptr;
    const DiscTracks* tracks = tracksOf(id, format);
    if (tracks == nullptr) return CdResult::BadDeviceId;
    if (tracks->trackStarts.empty()) return CdResult::NotReady;
    count = static_cast<int32_t>(tracks->trackStarts.size());
    return CdResult::Ok;
}

CdResult CdAudioDevice::trackPosition(CdDeviceId id, int32_t track, uint32_t& position) {
    CdTimeFormat* format = nullptr;
    const DiscTracks* tracks = tracksOf(id, format);
    if (tracks == nullptr) return CdResult::BadDeviceId;
    if (tracks->trackStarts.empty()) return CdResult::NotReady;
    if (track < 1 || track > static_cast<int32_t>(tracks->trackStarts.size()))
        return CdResult::BadTrack;
    const auto frames = static_cast<uint32_t>(
        tracks->trackStarts[static_cast<size_t>(track - 1)] + kLeadInFrames);
    position = *format == CdTimeFormat::Milliseconds
                   ? static_cast<uint32_t>(uint64_t{frames} * 1000 / 75)
                   : packMinutesSecondsFrames(frames);
    return CdResult::Ok;
}

CdResult CdAudioDevice::close(CdDeviceId id) {
    // Only devices opened by kind are searched, so the shared id gives BadDeviceId.
    auto found = std::find_if(devices_.begin(), devices_.end(),
                              [id](const KindDevice& d) { return d.id == id; });
    if (found == devices_.end()) return CdResult::BadDeviceId;
    devices_.erase(found);
    return CdResult::Ok;
}

std::string CdAudioDevice::errorText(CdResult result) const {
    std::string text = cdResultText(result);
    // The reason is appended only when it was noted for this same result, so an older, unrelated
    // reason is not shown.
    if (result == lastReasonResult_ && !lastReason_.empty()) text += " (" + lastReason_ + ")";
    if (text.size() > kErrorTextLength) text.resize(kErrorTextLength);
    return text;
}

int32_t CdAudioDevice::positionSectors() {
    if (!sharedOpen_ || drive_ == nullptr) return 0;
    // While rewound, the position reported is the first track's start, which matches where the
    // next play will begin.
    if (rewound_ && !tracks_.trackStarts.empty()) return tracks_.trackStarts.front();
    return drive_->position();
}

}  // namespace lv
