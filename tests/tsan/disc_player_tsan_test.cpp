// The disc player's reader thread ending plays into the main window's posted message queue,
// while the main thread plays, pauses, resumes and stops the disc, asks for its mode and
// position and takes the notices, and the disc's recording goes to a sink. Run under
// ThreadSanitizer: any unsynchronised access is reported; and nothing is played after a stop
// returned.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/cd/disc_capture.h"
#include "platform/cd/disc_player.h"
#include "platform/headless/headless_messages.h"
#include "platform/posted_messages.h"

namespace lv {
namespace {

constexpr int32_t kDiscSectors = 24;  // six pieces: plays end often

class ShortDisc : public DiscSource {
  public:
    CdResult open(DiscTracks& toc, std::string&) override {
        toc.trackStarts = {0, kDiscSectors / 2};
        toc.end = kDiscSectors;
        return CdResult::Ok;
    }
    bool read(int32_t sector, uint32_t sectors, int16_t* out) override {
        std::fill(out, out + sectors * kFramesPerSector * 2, static_cast<int16_t>(sector * 100));
        std::this_thread::yield();
        return true;
    }
    CdResult eject() override { return CdResult::CannotEject; }
    void close() override {}
};

// Plays nothing, but counts what it is given and checks that no write comes while the main
// thread says that a stop has returned and no play was started since.
class WatchingOutput : public AudioOutput {
  public:
    bool open(std::string&) override { return true; }
    void write(const int16_t*, uint32_t frames) override {
        if (stopped.load()) lateWrites.fetch_add(1);
        frames_.fetch_add(frames);
    }
    void flush() override {}
    void close() override {}
    std::atomic<bool> stopped{false};
    std::atomic<int32_t> lateWrites{0};
    std::atomic<uint64_t> frames_{0};
};

// Sends the end of each play to the window's queue, as the CD device does.
class NoticeListener : public CdPlayListener {
  public:
    explicit NoticeListener(PostedMessages& window) : window_(window) {}
    void playEnded(uint64_t, CdPlayEnd end) override {
        window_.postMediaNotice(end == CdPlayEnd::ReachedEnd ? 1 : 4);
    }

  private:
    PostedMessages& window_;
};

class CountingSink : public SoundSink {
  public:
    void onSound(const uint8_t*, uint32_t count) override { bytes += count; }
    uint64_t bytes = 0;  // the reader's thread only, read after stop()
};

TEST(DiscPlayerThreadsTest, CommandsNoticesAndRecordingMeetSafely) {
    HeadlessMessages backend;
    PostedMessages window(backend);
    WatchingOutput output;
    DiscCapture capture;
    CountingSink sink;
    ASSERT_EQ(capture.start(SoundFormat{}, "", sink), SoundStartResult::Started);
    DiscPlayer player([] { return std::make_unique<ShortDisc>(); }, output, &capture);
    DiscTracks tracks;
    std::string reason;
    ASSERT_EQ(player.open(tracks, reason), CdResult::Ok) << reason;
    NoticeListener listener(window);

    int32_t notices = 0;
    uint64_t play = 0;
    for (int32_t turn = 0; turn < 400; ++turn) {
        switch (turn % 5) {
            case 0:
                output.stopped.store(false);
                player.play(tracks.trackStarts[static_cast<size_t>(turn % 2)], ++play, listener);
                break;
            case 1:
                player.pause();
                break;
            case 2:
                player.resume(++play, listener);
                break;
            case 3:
                player.stop();
                output.stopped.store(true);
                break;
            default:
                (void)player.mode();
                (void)player.position();
                break;
        }
        WindowMessage message;
        while (window.peek(message)) {
            if (message.kind == MessageKind::MediaNotify) ++notices;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // A last play runs to the end of the disc; its notice comes through the queue.
    const int32_t before = notices;
    output.stopped.store(false);
    player.play(tracks.trackStarts[1], ++play, listener);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (notices == before && std::chrono::steady_clock::now() < limit) {
        WindowMessage message;
        while (window.peek(message)) {
            if (message.kind == MessageKind::MediaNotify) ++notices;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(notices, before) << "the end of the play was posted";
    player.stop();
    output.stopped.store(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    player.close();
    capture.stop();
    EXPECT_EQ(output.lateWrites.load(), 0) << "sound was played after a stop returned";
    EXPECT_GT(output.frames_.load(), 0u);
    EXPECT_GT(sink.bytes, 0u);
}

}  // namespace
}  // namespace lv
