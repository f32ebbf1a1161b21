/*
 * Models the drive as a list of track lengths and a position that moves at 75 sectors per second
 * of clock time. Nothing moves on its own: play, pause, stop, close, mode, position and poll first
 * call update, which brings the position up to the clock and, at the disc's end or under an
 * injected read failure, stops the play and reports it once. A listener is held only while a play
 * runs; pause, stop, close, open, insertDisc and removeDisc drop it without a report. Injected
 * failures come first in open and readTracks, and in eject after its stop.
 */
#include "platform/headless/simulated_disc.h"

#include <algorithm>
#include <numeric>

namespace lv {

void SimulatedDisc::insertDisc(const std::vector<uint32_t>& trackSectors) {
    listener_ = nullptr;
    trackSectors_ = trackSectors;
    discIn_ = true;
    trayOpen_ = false;
    mode_ = CdDriveMode::Stopped;
    position_ = 0;
}

void SimulatedDisc::removeDisc() {
    listener_ = nullptr;
    mode_ = CdDriveMode::Stopped;
    discIn_ = false;
}

void SimulatedDisc::failOperation(SimulatedFailure operation, CdResult result) {
    failures_[static_cast<size_t>(operation)] = result;
}

int32_t SimulatedDisc::discEndSectors() const {
    // Sums as uint32_t, then casts: tracks {100, 200} end at 300.
    return static_cast<int32_t>(std::accumulate(trackSectors_.begin(), trackSectors_.end(), 0u));
}

CdResult SimulatedDisc::injected(SimulatedFailure operation) const {
    return failures_[static_cast<size_t>(operation)];
}

void SimulatedDisc::fillTracks(DiscTracks& tracks) const {
    // Reset first, so with no disc or an open tray the caller gets empty tracks.
    tracks = DiscTracks{};
    if (!discIn_ || trayOpen_) return;
    uint32_t start = 0;
    for (uint32_t length : trackSectors_) {
        tracks.trackStarts.push_back(static_cast<int32_t>(start));
        start += length;
    }
    tracks.end = static_cast<int32_t>(start);
}

// Moves a play on to the clock's present. A play that reached the end of the disc, or that
// cannot read on, stops there and is reported.
void SimulatedDisc::update() {
    if (mode_ != CdDriveMode::Playing || !discIn_ || trayOpen_) return;
    const bool readFails = injected(SimulatedFailure::Read) != CdResult::Ok;
    const uint64_t elapsed = clock_.nowMs() - playStartMs_;
    // E.g. a play from sector 1000 moves 150 sectors in 2000 ms, to 1150, capped at the disc's
    // end.
    const uint64_t moved = elapsed * kFramesPerSecond / 1000;
    const int32_t end = discEndSectors();
    position_ = static_cast<int32_t>(std::min<uint64_t>(uint64_t(playFrom_) + moved, end));
    // A read failure stops the play where it is, and the report says ReadFailed even at the end.
    if (position_ < end && !readFails) return;
    mode_ = CdDriveMode::Stopped;
    CdPlayListener* listener = listener_;
    // Cleared before the call, so a listener that starts a new play from playEnded keeps the new
    // listener.
    listener_ = nullptr;
    if (listener != nullptr)
        listener->playEnded(play_, readFails ? CdPlayEnd::ReadFailed : CdPlayEnd::ReachedEnd);
}

CdResult SimulatedDisc::open(DiscTracks& tracks, std::string&) {
    // Checked before the drive is looked for, so an injected result wins over NoDevice.
    if (CdResult failure = injected(SimulatedFailure::Open); failure != CdResult::Ok)
        return failure;
    if (!drivePresent_) return CdResult::NoDevice;
    open_ = true;
    // Opening closes the tray, so an ejected disc is read again; with no disc the tracks stay
    // empty and the result is NotReady.
    trayOpen_ = false;
    listener_ = nullptr;
    mode_ = CdDriveMode::Stopped;
    position_ = 0;
    fillTracks(tracks);
    return discIn_ && !trayOpen_ ? CdResult::Ok : CdResult::NotReady;
}

CdResult SimulatedDisc::readTracks(DiscTracks& tracks, std::string&) {
    if (CdResult failure = injected(SimulatedFailure::ReadTracks); failure != CdResult::Ok)
        return failure;
    if (!drivePresent_) return CdResult::NoDevice;
    fillTracks(tracks);
    return discIn_ && !trayOpen_ ? CdResult::Ok : CdResult::NotReady;
}

void SimulatedDisc::startPlay(uint64_t play, CdPlayListener& listener) {
    mode_ = CdDriveMode::Playing;
    // Each play times itself from the present position, which is how resume carries on from a
    // pause.
    playFrom_ = position_;
    playStartMs_ = clock_.nowMs();
    play_ = play;
    listener_ = &listener;
    update();  // a play from the very end ends at once
}

void SimulatedDisc::play(int32_t sector, uint64_t play, CdPlayListener& listener) {
    // Settles the earlier play first, so one that has already ended is reported before its
    // listener is replaced.
    update();
    // E.g. sector -5 starts at 0, and a sector past the end starts at the end and ends at once.
    position_ = std::clamp(sector, 0, discEndSectors());
    startPlay(play, listener);
}

void SimulatedDisc::pause() {
    update();
    // If the update just ended the play, there is nothing left to pause.
    if (mode_ != CdDriveMode::Playing) return;
    mode_ = CdDriveMode::Paused;
    listener_ = nullptr;
}

void SimulatedDisc::resume(uint64_t play, CdPlayListener& listener) {
    if (mode_ != CdDriveMode::Paused) return;
    startPlay(play, listener);
}

void SimulatedDisc::stop() {
    update();
    mode_ = CdDriveMode::Stopped;
    listener_ = nullptr;
}

CdResult SimulatedDisc::eject() {
    stop();
    // The stop has already run, so a failed eject still ends the play, and it also puts the
    // position back to 0.
    if (CdResult failure = injected(SimulatedFailure::Eject); failure != CdResult::Ok) {
        position_ = 0;
        return failure;
    }
    trayOpen_ = true;  // the disc stays in the tray: the next open() closes it again
    return CdResult::Ok;
}

void SimulatedDisc::close() {
    update();
    // A paused play stays paused after close.
    if (mode_ == CdDriveMode::Playing) mode_ = CdDriveMode::Stopped;
    listener_ = nullptr;
    open_ = false;
}

CdDriveMode SimulatedDisc::mode() {
    update();
    // Reports NoDisc also while the drive is closed or the tray is open.
    return open_ && discIn_ && !trayOpen_ ? mode_ : CdDriveMode::NoDisc;
}

int32_t SimulatedDisc::position() {
    update();
    return position_;
}

}  // namespace lv
