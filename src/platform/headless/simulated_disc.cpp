#include "platform/headless/simulated_disc.h"

#include <algorithm>
#include <numeric>

namespace lv {

void SimulatedDisc::insertDisc(const std::vector<uint32_t>& trackFrames) {
    target_ = nullptr;
    trackFrames_ = trackFrames;
    discIn_ = true;
    doorOpen_ = false;
    mode_ = DiscMode::Stopped;
    position_ = kLeadInFrames;
}

void SimulatedDisc::removeDisc() {
    endPlay(kMediaNoticeAborted);
    mode_ = DiscMode::Stopped;
    discIn_ = false;
}

void SimulatedDisc::failOperation(SimulatedOperation operation, int32_t result) {
    failures_[static_cast<size_t>(operation)] = result;
}

uint32_t SimulatedDisc::positionFrames() {
    update();
    return position_;
}

uint32_t SimulatedDisc::discEndFrames() const {
    return std::accumulate(trackFrames_.begin(), trackFrames_.end(), kLeadInFrames);
}

int32_t SimulatedDisc::injected(SimulatedOperation operation) const {
    return failures_[static_cast<size_t>(operation)];
}

// The checks every command on the shared device makes: an injected failure, the device
// open, a disc in with the door closed.
int32_t SimulatedDisc::sharedReady(SimulatedOperation operation) const {
    if (int32_t failure = injected(operation); failure != kMediaOk) return failure;
    if (!sharedOpen_) return kMediaNotOpen;
    if (!discReady()) return kMediaNotReady;
    return kMediaOk;
}

// Moves a play on to the clock's present; a play that reached the end of the disc stops
// there and tells its target.
void SimulatedDisc::update() {
    if (mode_ != DiscMode::Playing) return;
    const uint64_t elapsed = clock_.nowMs() - playStartMs_;
    const uint64_t moved = elapsed * kFramesPerSecond / 1000;
    const uint32_t end = discEndFrames();
    position_ = static_cast<uint32_t>(std::min<uint64_t>(playFrom_ + moved, end));
    if (position_ < end) return;
    mode_ = DiscMode::Stopped;
    endPlay(kMediaNoticeSuccessful);
}

void SimulatedDisc::endPlay(int32_t notice) {
    MediaNoticeTarget* target = target_;
    target_ = nullptr;
    if (target != nullptr) target->postMediaNotice(notice);
}

int32_t SimulatedDisc::openShared() {
    if (int32_t failure = injected(SimulatedOperation::OpenShared); failure != kMediaOk)
        return failure;
    if (!drivePresent_) return kMediaNoDevice;
    if (sharedOpen_) return kMediaAlreadyOpen;
    sharedOpen_ = true;
    sharedFormat_ = MediaTimeFormat::Milliseconds;
    doorOpen_ = false;  // opening the device closes the tray
    return kMediaOk;
}

int32_t SimulatedDisc::statusMode(std::string& text) {
    if (int32_t failure = injected(SimulatedOperation::StatusMode); failure != kMediaOk)
        return failure;
    if (!sharedOpen_) return kMediaNotOpen;
    update();
    if (!forcedMode_.empty()) {
        text = forcedMode_;
    } else {
        text = discModeText(doorOpen_, discIn_, mode_);
    }
    return kMediaOk;
}

int32_t SimulatedDisc::play(MediaNoticeTarget* target) {
    if (int32_t result = sharedReady(SimulatedOperation::Play); result != kMediaOk) return result;
    update();
    if (target != nullptr) endPlay(kMediaNoticeSuperseded);
    if (target != nullptr) target_ = target;
    mode_ = DiscMode::Playing;
    playFrom_ = position_;
    playStartMs_ = clock_.nowMs();
    update();  // a play from the very end ends at once
    return kMediaOk;
}

int32_t SimulatedDisc::pause() {
    if (int32_t result = sharedReady(SimulatedOperation::Pause); result != kMediaOk) return result;
    update();
    if (mode_ != DiscMode::Playing) return kMediaOk;
    mode_ = DiscMode::Paused;
    endPlay(kMediaNoticeAborted);
    return kMediaOk;
}

int32_t SimulatedDisc::stop() {
    if (int32_t result = sharedReady(SimulatedOperation::Stop); result != kMediaOk) return result;
    update();
    mode_ = DiscMode::Stopped;
    endPlay(kMediaNoticeAborted);
    return kMediaOk;
}

int32_t SimulatedDisc::seekToStart() {
    if (int32_t result = sharedReady(SimulatedOperation::SeekToStart); result != kMediaOk)
        return result;
    update();
    mode_ = DiscMode::Stopped;
    endPlay(kMediaNoticeAborted);
    position_ = kLeadInFrames;
    return kMediaOk;
}

int32_t SimulatedDisc::openDoor() {
    if (int32_t failure = injected(SimulatedOperation::OpenDoor); failure != kMediaOk)
        return failure;
    if (!sharedOpen_) return kMediaNotOpen;
    update();
    mode_ = DiscMode::Stopped;
    endPlay(kMediaNoticeAborted);
    doorOpen_ = true;
    return kMediaOk;
}

int32_t SimulatedDisc::closeAll() {
    if (int32_t failure = injected(SimulatedOperation::CloseAll); failure != kMediaOk)
        return failure;
    update();
    if (mode_ == DiscMode::Playing) mode_ = DiscMode::Stopped;
    endPlay(kMediaNoticeAborted);
    sharedOpen_ = false;
    devices_.clear();
    return kMediaOk;
}

int32_t SimulatedDisc::openByType(MediaDeviceType, MediaDeviceId& id) {
    if (int32_t failure = injected(SimulatedOperation::OpenByType); failure != kMediaOk)
        return failure;
    if (!drivePresent_) return kMediaNoDevice;
    id = nextId_++;
    devices_.push_back({id, MediaTimeFormat::Milliseconds});
    return kMediaOk;
}

MediaTimeFormat* SimulatedDisc::formatOf(MediaDeviceId id) {
    if (sharedOpen_ && id == kSharedId) return &sharedFormat_;
    for (CommandDevice& device : devices_) {
        if (device.id == id) return &device.format;
    }
    return nullptr;
}

int32_t SimulatedDisc::setTimeFormat(MediaDeviceId id, MediaTimeFormat format) {
    if (int32_t failure = injected(SimulatedOperation::SetTimeFormat); failure != kMediaOk)
        return failure;
    MediaTimeFormat* current = formatOf(id);
    if (current == nullptr) return kMediaBadDeviceId;
    *current = format;
    return kMediaOk;
}

int32_t SimulatedDisc::trackCount(MediaDeviceId id, int32_t& count) {
    if (int32_t failure = injected(SimulatedOperation::TrackCount); failure != kMediaOk)
        return failure;
    if (formatOf(id) == nullptr) return kMediaBadDeviceId;
    if (!discReady()) return kMediaNotReady;
    count = static_cast<int32_t>(trackFrames_.size());
    return kMediaOk;
}

int32_t SimulatedDisc::trackPosition(MediaDeviceId id, int32_t track, uint32_t& position) {
    if (int32_t failure = injected(SimulatedOperation::TrackPosition); failure != kMediaOk)
        return failure;
    const MediaTimeFormat* format = formatOf(id);
    if (format == nullptr) return kMediaBadDeviceId;
    if (!discReady()) return kMediaNotReady;
    if (track < 1 || track > static_cast<int32_t>(trackFrames_.size())) return kMediaBadTrack;
    const uint32_t frames =
        std::accumulate(trackFrames_.begin(), trackFrames_.begin() + (track - 1), kLeadInFrames);
    if (*format == MediaTimeFormat::Milliseconds) {
        position = static_cast<uint32_t>(uint64_t{frames} * 1000 / kFramesPerSecond);
    } else {
        position = packMinutesSecondsFrames(frames);
    }
    return kMediaOk;
}

int32_t SimulatedDisc::close(MediaDeviceId id) {
    if (int32_t failure = injected(SimulatedOperation::Close); failure != kMediaOk) return failure;
    auto found = std::find_if(devices_.begin(), devices_.end(),
                              [id](const CommandDevice& device) { return device.id == id; });
    if (found == devices_.end()) return kMediaBadDeviceId;
    devices_.erase(found);
    return kMediaOk;
}

}  // namespace lv
