#pragma once
// A CD drive with no hardware: a disc of tracks of given lengths that "plays" in step with a
// clock, so that headless runs and tests drive the CD functions deterministically.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/cd_player.h"
#include "platform/clock.h"

namespace lv {

// The drive operations whose failure a test can inject.
enum class SimulatedFailure : int32_t {
    Open,        // open() fails with the result
    ReadTracks,  // readTracks() fails with the result
    Eject,       // eject() fails with the result; the disc stays in
    Read,        // a play cannot read on: it ends with a read failure when next looked at
    Count,
};

class SimulatedDisc : public CdDrive {
  public:
    static constexpr uint32_t kFramesPerSecond = 75;

    // A drive holding a disc with no tracks, tray closed. The clock must outlive the drive.
    explicit SimulatedDisc(Clock& clock) : clock_(clock) {}

    // --- What a test sets up ---

    // Puts a disc with tracks of these lengths (in sectors, 1/75 s) into the drive and closes
    // the tray; the position goes to the start of track 1. Ends a play without a report.
    void insertDisc(const std::vector<uint32_t>& trackSectors);
    // Takes the disc out: the mode becomes NoDisc. Ends a play without a report.
    void removeDisc();
    // Without a drive, open() and readTracks() fail with NoDevice.
    void setDrivePresent(bool present) { drivePresent_ = present; }
    // Makes `operation` fail with `result` until set back to CdResult::Ok.
    void failOperation(SimulatedFailure operation, CdResult result);

    // --- What a test reads ---

    // The sector of the first track and the one past the last.
    int32_t discStartSectors() const { return 0; }
    int32_t discEndSectors() const;
    bool isOpen() const { return open_; }
    bool isTrayOpen() const { return trayOpen_; }

    // --- CdDrive ---
    CdResult open(DiscTracks& tracks, std::string& reason) override;
    CdResult readTracks(DiscTracks& tracks, std::string& reason) override;
    void play(int32_t sector, uint64_t play, CdPlayListener& listener) override;
    void pause() override;
    void resume(uint64_t play, CdPlayListener& listener) override;
    void stop() override;
    CdResult eject() override;
    void close() override;
    CdDriveMode mode() override;
    int32_t position() override;
    void poll() override { update(); }

  private:
    CdResult injected(SimulatedFailure operation) const;
    void fillTracks(DiscTracks& tracks) const;
    void startPlay(uint64_t play, CdPlayListener& listener);
    void update();

    Clock& clock_;
    bool drivePresent_ = true;
    bool discIn_ = true;
    bool trayOpen_ = false;
    std::vector<uint32_t> trackSectors_;
    std::array<CdResult, static_cast<size_t>(SimulatedFailure::Count)> failures_{};

    bool open_ = false;
    CdDriveMode mode_ = CdDriveMode::Stopped;  // while a disc is in
    int32_t position_ = 0;                     // sectors from the first sector of the disc
    int32_t playFrom_ = 0;                     // where the current play started, at playStartMs_
    uint64_t playStartMs_ = 0;
    uint64_t play_ = 0;
    CdPlayListener* listener_ = nullptr;  // the current play's; null when none is under way
};

}  // namespace lv
