// Reading one second of disc audio from an image and handing it on to the sound output and
// the capture path, as the disc player's reader thread does while a disc plays. The time per
// iteration is the cost of one second of playing: at most 20 ms keeps playing within 2 % of a
// core.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "cdaudio/cd_device.h"
#include "platform/audio_output.h"
#include "audio/capture_ring.h"
#include "platform/cd/disc_capture.h"
#include "platform/cd/disc_player.h"
#include "support/cd_image_writer.h"

namespace {

// An output that takes everything at once: the benchmark measures the work, not the pacing.
class CountingOutput : public lv::AudioOutput {
  public:
    bool open(std::string&) override { return true; }
    void write(const int16_t*, uint32_t frames) override { frames_ += frames; }
    void flush() override {}
    void close() override {}
    uint64_t frames_ = 0;
};

class NoticeWaiter : public lv::MediaNoticeTarget {
  public:
    void postMediaNotice(int32_t code) override {
        std::lock_guard<std::mutex> lock(mutex_);
        code_ = code;
        done_.notify_all();
    }
    int32_t wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return code_ != 0; });
        const int32_t code = code_;
        code_ = 0;
        return code;
    }

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    int32_t code_ = 0;
};

void BM_PlayOneSecondOfDiscAudio(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "lumibench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const auto sheet = lv::test::writeToneImage(folder, "second", {75});
    CountingOutput output;
    lv::DiscCapture capture;
    std::vector<uint8_t> blockData(4096);
    lv::CaptureBlock block;
    block.data = blockData.data();
    block.bufferLength = static_cast<uint32_t>(blockData.size());
    lv::CaptureRing ring;
    ring.open(nullptr);
    ring.prepare(block);
    ring.start();
    capture.start(lv::SoundFormat{}, "", ring);
    lv::DiscPlayer player(
        [sheet] {
            return lv::createCdioSource({true, sheet.string()});
        },
        output, &capture);
    lv::CdAudioDevice device;
    device.attach(&player);
    if (device.openShared() != lv::CdResult::Ok) {
        state.SkipWithError("cannot open the image");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return;
    }
    NoticeWaiter waiter;
    for (auto _ : state) {
        ring.add(block);  // one block of 2048 sample pairs taken per second, as frames do
        device.play(&waiter);
        if (waiter.wait() != static_cast<int32_t>(lv::CdNotice::Successful))
            state.SkipWithError("the play failed");
        device.seekToStart();
    }
    device.closeAll();
    capture.stop();
    ring.close();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_PlayOneSecondOfDiscAudio)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
