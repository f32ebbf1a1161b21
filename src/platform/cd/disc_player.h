#pragma once
// The CD audio device of a drive or a disc image: a reader thread reads the disc a few
// sectors at a time while it plays, hands the sound to an output that paces it to real time,
// and hands the same sound, as 8-bit stereo, to the capture device the visualizer records.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_output.h"
#include "platform/cd/disc_source.h"
#include "platform/media_control.h"
#include "platform/cd/disc_capture.h"

namespace lv {

class DiscPlayer : public MediaControl {
  public:
    using SourceFactory = std::function<std::unique_ptr<DiscSource>()>;
    static constexpr uint32_t kSectorsPerRead = 4;  // 53 ms of sound

    // `output` plays the disc and paces the reader; `capture` (may be null) receives what
    // plays. Both must outlive the player.
    DiscPlayer(SourceFactory makeSource, AudioOutput& output, DiscCapture* capture);
    ~DiscPlayer() override;
    DiscPlayer(const DiscPlayer&) = delete;
    DiscPlayer& operator=(const DiscPlayer&) = delete;

    int32_t openShared() override;
    int32_t statusMode(std::string& text) override;
    int32_t play(MediaNoticeTarget* target) override;
    int32_t pause() override;
    int32_t stop() override;
    int32_t seekToStart() override;
    int32_t openDoor() override;
    int32_t closeAll() override;
    int32_t openByType(MediaDeviceType type, MediaDeviceId& id) override;
    MediaDeviceId sharedDeviceId() override;
    int32_t setTimeFormat(MediaDeviceId id, MediaTimeFormat format) override;
    int32_t trackCount(MediaDeviceId id, int32_t& count) override;
    int32_t trackPosition(MediaDeviceId id, int32_t track, uint32_t& position) override;
    int32_t close(MediaDeviceId id) override;
    // The code's text, with the reason of the last open failure when there is one.
    std::string errorText(int32_t result) const override;

    // The play position in sectors from the first sector of the disc.
    int32_t positionSectors();

  private:
    struct CommandDevice {
        MediaDeviceId id;
        MediaTimeFormat format;
        DiscToc toc;
    };
    static constexpr MediaDeviceId kSharedId = 1;

    int32_t readyLocked() const;
    void endPlayLocked(int32_t notice, std::vector<std::pair<MediaNoticeTarget*, int32_t>>& out);
    void haltLocked(std::vector<std::pair<MediaNoticeTarget*, int32_t>>& notices);
    static void send(const std::vector<std::pair<MediaNoticeTarget*, int32_t>>& notices);
    CommandDevice* deviceLocked(MediaDeviceId id);
    void stopReader();
    void readerLoop();
    bool readChunk(int32_t sector, uint32_t sectors);
    void deliverSilence();

    SourceFactory makeSource_;
    AudioOutput& output_;
    DiscCapture* capture_;

    mutable std::mutex mutex_;      // guards everything below but the reader's buffers
    std::condition_variable wake_;  // the reader waits on it for a play or the end
    std::unique_ptr<DiscSource>
        source_;  // the shared device's; read by the reader outside the lock
    bool sharedOpen_ = false;
    bool discIn_ = false;
    bool doorOpen_ = false;
    DiscToc toc_;
    MediaTimeFormat sharedFormat_ = MediaTimeFormat::Milliseconds;
    DiscMode mode_ = DiscMode::Stopped;
    int32_t position_ = 0;     // next sector to play
    uint64_t generation_ = 0;  // moves on whenever a command moves or ends the play
    bool reading_ = false;     // the reader is reading from source_ outside the lock
    std::condition_variable readDone_;
    MediaNoticeTarget* target_ = nullptr;
    bool quit_ = false;
    std::thread reader_;
    std::vector<CommandDevice> devices_;
    MediaDeviceId nextId_ = kSharedId + 1;
    std::string lastDetail_;  // why the last open failed
    int32_t lastDetailResult_ = kMediaOk;

    // The reader thread's own buffers.
    std::vector<int16_t> samples_;
    std::vector<uint8_t> captured_;
};

}  // namespace lv
