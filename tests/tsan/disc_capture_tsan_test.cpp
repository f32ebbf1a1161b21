// The disc's recording delivered from the player's reader thread while the engine thread opens
// and closes capture on it, run after run. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "audio/capture.h"
#include "audio/sound_frame.h"
#include "core/settings.h"
#include "platform/cd/disc_capture.h"
#include "platform/platform.h"

namespace lv {
namespace {

TEST(DiscCaptureThreadsTest, RunsStartAndStopWhileTheReaderDelivers) {
    resetSoundState();
    settings = VisualizerSettings{};
    DiscCapture disc;
    platform().sound = &disc;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        uint8_t piece[1764];  // 10 ms of sound
        int64_t k = 0;
        while (!done.load()) {
            for (size_t i = 0; i < sizeof piece; ++i) piece[i] = static_cast<uint8_t>(k + i);
            disc.deliver(piece, sizeof piece);
            ++k;
            std::this_thread::yield();
        }
    });
    int64_t sum = 0;
    for (int run = 0; run < 20; ++run) {
        ASSERT_TRUE(openSoundCapture()) << captureErrorText();
        // Each run hears the disc within a few blocks; then it goes on for a while.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int32_t frames = 0;
        while (frames < 50 && std::chrono::steady_clock::now() < limit) {
            if (requeueSoundBlocks() != 0) {
                ++frames;
                for (int i = 0; i < kSoundFrameBytes; i += 256) sum += sound.frame[i];
            }
            std::this_thread::yield();
        }
        EXPECT_EQ(frames, 50) << "run " << run << " hears the disc";
        closeSoundCapture();
    }
    done.store(true);
    reader.join();
    EXPECT_GE(sum, 0);
    resetSoundState();
    platform() = Platform{};
}

}  // namespace
}  // namespace lv
