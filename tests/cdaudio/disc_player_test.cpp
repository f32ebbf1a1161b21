// The disc player's reader thread against a disc in memory whose reads a test can hold up or
// make throw: a piece read while Stop came is not played, and a failure that throws in the
// reader ends the play as a read failure instead of the program.
#include "platform/cd/disc_player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace lv::test {
namespace {

using namespace std::chrono_literals;

// What the tests do to the disc's reads.
struct DiscControl {
    std::mutex mutex;
    std::condition_variable changed;
    bool hold = false;     // reads wait until it is cleared
    int32_t waiting = 0;   // reads waiting now
    bool fail = false;     // reads throw
};

class MemorySource : public DiscSource {
  public:
    explicit MemorySource(DiscControl& control) : control_(control) {}
    CdResult open(DiscTracks& toc, std::string&) override {
        toc.trackStarts = {0};
        toc.end = 75 * 60;
        return CdResult::Ok;
    }
    bool read(int32_t, uint32_t sectors, int16_t* out) override {
        std::unique_lock<std::mutex> lock(control_.mutex);
        if (control_.fail) throw std::runtime_error("the drive's driver gave up");
        ++control_.waiting;
        control_.changed.notify_all();
        control_.changed.wait(lock, [this] { return !control_.hold; });
        --control_.waiting;
        std::fill(out, out + sectors * kFramesPerSector * 2, int16_t{1000});
        return true;
    }
    CdResult eject() override { return CdResult::CannotEject; }
    void close() override {}

  private:
    DiscControl& control_;
};

// Counts what it is given; a flush forgets what was not played yet, as a device's does.
class CountingOutput : public AudioOutput {
  public:
    bool open(std::string&) override { return true; }
    void write(const int16_t*, uint32_t frames) override { framesWritten += frames; }
    void flush() override { ++flushes; }
    void close() override {}
    std::atomic<uint64_t> framesWritten{0};
    std::atomic<int32_t> flushes{0};
};

class EndListener : public CdPlayListener {
  public:
    void playEnded(uint64_t play, CdPlayEnd end) override {
        std::lock_guard<std::mutex> lock(mutex);
        ends.push_back({play, end});
    }
    std::mutex mutex;
    std::vector<std::pair<uint64_t, CdPlayEnd>> ends;
};

template <typename Done>
bool waitFor(Done done) {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class DiscPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        player = std::make_unique<DiscPlayer>(
            [this] { return std::make_unique<MemorySource>(control); }, output, nullptr);
        DiscTracks tracks;
        std::string reason;
        ASSERT_EQ(player->open(tracks, reason), CdResult::Ok) << reason;
    }
    void TearDown() override {
        {
            std::lock_guard<std::mutex> lock(control.mutex);
            control.hold = false;
        }
        control.changed.notify_all();
        player.reset();
    }
    int32_t readsWaiting() {
        std::lock_guard<std::mutex> lock(control.mutex);
        return control.waiting;
    }

    DiscControl control;
    CountingOutput output;
    EndListener listener;
    std::unique_ptr<DiscPlayer> player;
};

TEST_F(DiscPlayerTest, PieceReadWhileStopCameIsNotPlayed) {
    control.hold = true;
    player->play(0, 1, listener);
    ASSERT_TRUE(waitFor([&] { return readsWaiting() == 1; })) << "the reader reads the first piece";
    std::thread stopper([&] { player->stop(); });
    ASSERT_TRUE(waitFor([&] { return player->mode() == CdDriveMode::Stopped; }));
    {
        std::lock_guard<std::mutex> lock(control.mutex);
        control.hold = false;  // the piece comes in after Stop
    }
    control.changed.notify_all();
    stopper.join();
    player->close();  // the reader has finished whatever it was doing
    EXPECT_EQ(output.framesWritten.load(), 0u) << "the piece read before Stop was played";
    EXPECT_TRUE(listener.ends.empty()) << "a stop sends no end of play";
}

TEST_F(DiscPlayerTest, ReaderThatThrowsEndsThePlayAndGoesOn) {
    control.fail = true;
    testing::internal::CaptureStderr();
    player->play(0, 7, listener);
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(listener.mutex);
        return !listener.ends.empty();
    }));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "lumivex98: the CD reader thread failed: the drive's driver gave up\n");
    EXPECT_EQ(listener.ends.front(), (std::pair<uint64_t, CdPlayEnd>{7, CdPlayEnd::ReadFailed}));
    EXPECT_EQ(player->mode(), CdDriveMode::Stopped);

    // The reader is still there for the next play.
    {
        std::lock_guard<std::mutex> lock(control.mutex);
        control.fail = false;
    }
    player->play(0, 8, listener);
    EXPECT_TRUE(waitFor([&] { return output.framesWritten.load() > 0; }));
}

}  // namespace
}  // namespace lv::test
