// The CD audio device's commands on the main thread against a drive that ends plays on its
// own thread, as a real drive's reader does. Run under ThreadSanitizer: any unsynchronised
// access is reported; and however the two meet, every play with a target hears exactly one
// notice.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "cdaudio/cd_device.h"

namespace lv {
namespace {

// A drive whose plays end by themselves almost at once, on a thread of its own.
class RacingDrive : public CdDrive {
  public:
    RacingDrive() : thread_([this] { run(); }) {}
    ~RacingDrive() override {
        quit_.store(true);
        thread_.join();
    }
    RacingDrive(const RacingDrive&) = delete;
    RacingDrive& operator=(const RacingDrive&) = delete;

    CdResult open(DiscTracks& tracks, std::string&) override {
        tracks.trackStarts = {0};
        tracks.end = 75;
        std::lock_guard<std::mutex> lock(mutex_);
        mode_ = CdDriveMode::Stopped;
        return CdResult::Ok;
    }
    CdResult readTracks(DiscTracks& tracks, std::string& reason) override {
        return open(tracks, reason);
    }
    void play(int32_t, uint64_t play, CdPlayListener& listener) override {
        std::lock_guard<std::mutex> lock(mutex_);
        start(play, listener);
    }
    void pause() override { halt(CdDriveMode::Paused, true); }
    void resume(uint64_t play, CdPlayListener& listener) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (mode_ == CdDriveMode::Paused) start(play, listener);
    }
    void stop() override { halt(CdDriveMode::Stopped, false); }
    CdResult eject() override {
        halt(CdDriveMode::Stopped, false);
        return CdResult::CannotEject;
    }
    void close() override { halt(CdDriveMode::NoDisc, false); }
    CdDriveMode mode() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return mode_;
    }
    int32_t position() override { return 0; }

  private:
    void start(uint64_t play, CdPlayListener& listener) {
        mode_ = CdDriveMode::Playing;
        play_ = play;
        listener_ = &listener;
    }
    void halt(CdDriveMode mode, bool onlyPlaying) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (onlyPlaying && mode_ != CdDriveMode::Playing) return;
        mode_ = mode;
        listener_ = nullptr;
    }
    void run() {
        while (!quit_.load()) {
            CdPlayListener* ended = nullptr;
            uint64_t play = 0;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (mode_ == CdDriveMode::Playing && listener_ != nullptr) {
                    ended = listener_;
                    play = play_;
                    listener_ = nullptr;
                    mode_ = CdDriveMode::Stopped;
                }
            }
            if (ended != nullptr) ended->playEnded(play, CdPlayEnd::ReachedEnd);
            std::this_thread::yield();
        }
    }

    std::mutex mutex_;
    CdDriveMode mode_ = CdDriveMode::NoDisc;
    uint64_t play_ = 0;
    CdPlayListener* listener_ = nullptr;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

class CountingTarget : public MediaNoticeTarget {
  public:
    void postMediaNotice(int32_t) override { count.fetch_add(1); }
    std::atomic<int> count{0};
};

TEST(CdDeviceThreads, EveryPlayHearsExactlyOneNoticeWhileTheDriveEndsPlaysOnItsThread) {
    constexpr int kPlays = 20000;
    RacingDrive drive;
    CdAudioDevice device;
    device.attach(&drive);
    ASSERT_EQ(device.openShared(), CdResult::Ok);
    CountingTarget first, second;
    for (int i = 0; i < kPlays; ++i) {
        ASSERT_EQ(device.play(i % 2 == 0 ? &first : &second), CdResult::Ok);
        switch (i % 5) {
            case 0:
                device.stop();
                break;
            case 1:
                device.pause();
                break;
            case 2:
                device.play(nullptr);
                break;
            case 3:
                device.seekToStart();
                break;
            default:
                break;  // the next play supersedes this one, or the drive ends it first
        }
    }
    device.closeAll();
    EXPECT_EQ(first.count.load() + second.count.load(), kPlays);
}

}  // namespace
}  // namespace lv
