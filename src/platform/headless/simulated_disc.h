#pragma once
// A CD audio device with no drive: a disc of tracks of given lengths that "plays" in step with
// a clock, so that headless runs and tests drive the CD functions deterministically.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/media_control.h"

namespace lv {

// The operations whose failure a test can inject.
enum class SimulatedOperation : int32_t {
    OpenShared,
    StatusMode,
    Play,
    Pause,
    Stop,
    SeekToStart,
    OpenDoor,
    CloseAll,
    OpenByType,
    SetTimeFormat,
    TrackCount,
    TrackPosition,
    Close,
    Count,
};

class SimulatedDisc : public MediaControl {
  public:
    static constexpr uint32_t kFramesPerSecond = 75;
    static constexpr uint32_t kLeadInFrames = 150;  // the two seconds before track 1

    // A drive holding a disc with no tracks, door closed. The clock must outlive the disc.
    explicit SimulatedDisc(Clock& clock) : clock_(clock) {}

    // --- What a test sets up ---

    // Puts a disc with tracks of these lengths (in frames, 1/75 s) into the drive and closes
    // the door; the position goes to the start of track 1. Ends a play without a notice.
    void insertDisc(const std::vector<uint32_t>& trackFrames);
    // Takes the disc out: the mode becomes "not ready".
    void removeDisc();
    // Without a drive every open fails with kMediaNoDevice.
    void setDrivePresent(bool present) { drivePresent_ = present; }
    // Makes `operation` fail with `result` until set back to kMediaOk.
    void failOperation(SimulatedOperation operation, int32_t result);
    // Answers status queries with this text instead of the real mode; empty for the real one.
    void forceModeText(const std::string& text) { forcedMode_ = text; }

    // --- What a test reads ---

    // The play position in frames from the start of the disc, lead-in included.
    uint32_t positionFrames();
    uint32_t discStartFrames() const { return kLeadInFrames; }
    uint32_t discEndFrames() const;
    bool isSharedOpen() const { return sharedOpen_; }
    int32_t openCommandDevices() const { return static_cast<int32_t>(devices_.size()); }
    bool isDoorOpen() const { return doorOpen_; }

    // --- MediaControl ---
    int32_t openShared() override;
    int32_t statusMode(std::string& text) override;
    int32_t play(MediaNoticeTarget* target) override;
    int32_t pause() override;
    int32_t stop() override;
    int32_t seekToStart() override;
    int32_t openDoor() override;
    int32_t closeAll() override;
    int32_t openByType(MediaDeviceType type, MediaDeviceId& id) override;
    MediaDeviceId sharedDeviceId() override { return sharedOpen_ ? kSharedId : 0; }
    int32_t setTimeFormat(MediaDeviceId id, MediaTimeFormat format) override;
    int32_t trackCount(MediaDeviceId id, int32_t& count) override;
    int32_t trackPosition(MediaDeviceId id, int32_t track, uint32_t& position) override;
    int32_t close(MediaDeviceId id) override;
    std::string errorText(int32_t result) const override { return mediaErrorText(result); }
    void poll() override { update(); }

  private:
    struct CommandDevice {
        MediaDeviceId id;
        MediaTimeFormat format;
    };
    static constexpr MediaDeviceId kSharedId = 1;

    int32_t injected(SimulatedOperation operation) const;
    int32_t sharedReady(SimulatedOperation operation) const;
    bool discReady() const { return discIn_ && !doorOpen_; }
    MediaTimeFormat* formatOf(MediaDeviceId id);
    void update();
    void endPlay(int32_t notice);

    Clock& clock_;
    bool drivePresent_ = true;
    bool discIn_ = true;
    bool doorOpen_ = false;
    std::vector<uint32_t> trackFrames_;
    std::array<int32_t, static_cast<size_t>(SimulatedOperation::Count)> failures_{};
    std::string forcedMode_;

    bool sharedOpen_ = false;
    MediaTimeFormat sharedFormat_ = MediaTimeFormat::Milliseconds;
    std::vector<CommandDevice> devices_;
    MediaDeviceId nextId_ = kSharedId + 1;

    DiscMode mode_ = DiscMode::Stopped;
    uint32_t position_ = kLeadInFrames;  // frames from the start of the disc
    uint32_t playFrom_ = kLeadInFrames;  // where the current play started, at playStartMs_
    uint32_t playStartMs_ = 0;
    MediaNoticeTarget* target_ = nullptr;  // the pending play's notice target
};

}  // namespace lv
