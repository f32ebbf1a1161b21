// The capture callback on a recording thread against the sound-frame step on the engine
// thread. Run under ThreadSanitizer: any unsynchronised access between them is reported.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "audio/capture.h"
#include "audio/sound_frame.h"
#include "core/settings.h"
#include "platform/headless/headless_sound_source.h"
#include "platform/platform.h"

namespace lv {
namespace {

constexpr int kBlocks = 3000;

class CaptureThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSoundState();
        settings = VisualizerSettings{};
        source.useScript();
        platform().sound = &source;
    }
    void TearDown() override {
        resetSoundState();
        platform() = Platform{};
    }

    // Runs the sound-frame step until the recorder is done; `check` sees every frame.
    template <typename Check>
    void runEngine(const std::atomic<bool>& done, Check check) {
        while (!done.load()) {
            if (updateSoundFrame() != SoundFrameResult::NoSoundYet) check();
            std::this_thread::yield();
        }
    }

    HeadlessSoundSource source;
};

TEST_F(CaptureThreadsTest, WholeBlocksArriveWholeInTheSoundFrame) {
    std::atomic<bool> done{false};
    std::thread recorder([&] {
        std::vector<uint8_t> block(kCaptureBlockBytes);
        CaptureRing& ring = captureRing();
        while (!ring.isStarted()) std::this_thread::yield();
        for (int k = 0; k < kBlocks; ++k) {
            // Every byte of a block is the same, so a frame mixing two blocks shows.
            std::fill(block.begin(), block.end(), static_cast<uint8_t>(20 + k % 200));
            // Keep a few blocks in hand, so blocks complete while the engine is busy
            // elsewhere rather than right after it queued them.
            while (ring.queuedBlocks() < 4) std::this_thread::yield();
            ASSERT_TRUE(ring.completeBlock(block.data(), kCaptureBlockBytes));
        }
        done.store(true);
    });
    int64_t frames = 0;
    int64_t torn = 0;
    runEngine(done, [&] {
        ++frames;
        for (int i = 1; i < kSoundFrameBytes; ++i) {
            if (sound.frame[i] != sound.frame[0]) {
                ++torn;
                break;
            }
        }
    });
    recorder.join();
    EXPECT_GT(frames, 0);
    EXPECT_EQ(torn, 0);
}

TEST_F(CaptureThreadsTest, StreamedSoundIsCutIntoBlocksWhileTheEngineRequeues) {
    std::atomic<bool> done{false};
    std::thread recorder([&] {
        uint8_t piece[1024];
        CaptureRing& ring = captureRing();
        while (!source.isStarted()) std::this_thread::yield();
        const int64_t pieces = static_cast<int64_t>(kBlocks) * kCaptureBlockBytes / sizeof piece;
        for (int64_t k = 0; k < pieces; ++k) {
            for (size_t i = 0; i < sizeof piece; ++i) piece[i] = static_cast<uint8_t>(k + i);
            while (ring.queuedBlocks() < 4) std::this_thread::yield();
            source.deliver(piece, sizeof piece);
        }
        done.store(true);
    });
    int64_t sum = 0;
    runEngine(done, [&] {
        for (int i = 0; i < kSoundFrameBytes; i += 64) sum += sound.frame[i] + (sound.loud ? 1 : 0);
    });
    recorder.join();
    EXPECT_GE(sum, 0);
    EXPECT_TRUE(captureIsOpen());
}

}  // namespace
}  // namespace lv
