#pragma once
// The CD drive of a real drive or a disc image: a reader thread reads the disc a few sectors
// at a time while it plays, hands the sound to an output that paces it to real time, and hands
// the same sound, as 8-bit stereo, to the capture device the visualizer records.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_output.h"
#include "platform/cd/disc_source.h"
#include "platform/cd/disc_capture.h"
#include "platform/cd_player.h"

namespace lv {

class DiscPlayer : public CdDrive {
  public:
    using SourceFactory = std::function<std::unique_ptr<DiscSource>()>;
    static constexpr uint32_t kSectorsPerRead = 4;  // 53 ms of sound

    // `output` plays the disc and paces the reader; `capture` (may be null) receives what
    // plays. Both must outlive the player.
    DiscPlayer(SourceFactory makeSource, AudioOutput& output, DiscCapture* capture);
    ~DiscPlayer() override;
    DiscPlayer(const DiscPlayer&) = delete;
    DiscPlayer& operator=(const DiscPlayer&) = delete;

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

  private:
    void haltLocked(CdDriveMode mode);
    void readerThread();
    void readerLoop();
    bool readChunk(int32_t sector, uint32_t sectors, uint64_t generation);
    void deliverSilence();

    SourceFactory makeSource_;
    AudioOutput& output_;
    DiscCapture* capture_;

    mutable std::mutex mutex_;      // guards everything below but the reader's buffers
    std::condition_variable wake_;  // the reader waits on it for a play or the end
    std::unique_ptr<DiscSource> source_;  // read by the reader outside the lock
    DiscTracks tracks_;
    CdDriveMode mode_ = CdDriveMode::NoDisc;
    int32_t position_ = 0;     // next sector to play
    uint64_t generation_ = 0;  // moves on whenever a command moves or ends the play
    bool reading_ = false;     // the reader is reading from source_ outside the lock
    std::condition_variable readDone_;
    uint64_t play_ = 0;                   // the current play's number
    CdPlayListener* listener_ = nullptr;  // the current play's listener
    bool quit_ = false;
    std::thread reader_;

    // The reader thread's own buffers.
    std::vector<int16_t> samples_;
    std::vector<uint8_t> captured_;
};

}  // namespace lv
