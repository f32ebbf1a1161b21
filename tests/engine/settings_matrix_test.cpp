// Every combination of the user's settings runs 100 frames to its end. Under the sanitizer
// build this shows that no combination reads or writes out of bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "audio/audio_files.h"
#include "support/headless_fixture.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

constexpr int64_t kFrames = 100;

struct ModeAndBuffer {
    int32_t videoMode;
    int32_t bufferSize;
};

class SettingsMatrixTest : public HeadlessTest,
                           public ::testing::WithParamInterface<ModeAndBuffer> {};

// The six switches, one bit each, for the mode and buffer size of the test. The runs load the
// shipped palettes, images and tables; without demo mode they hear a tone.
TEST_P(SettingsMatrixTest, EveryCombinationOfTheSwitchesRunsItsFrames) {
    const ModeAndBuffer sizes = GetParam();
    ScopedTempDir dir;
    const std::string tone = (dir.path() / "tone.wav").string();
    ASSERT_TRUE(writeU8Wav(tone, 44100, [](int f, int c) {
        return static_cast<uint8_t>(128 + 90 * std::sin(f * (0.03 + 0.01 * c)));
    }));
    std::filesystem::current_path(LUMI_DATA_DIR);
    for (int32_t bits = 0; bits < 64; ++bits) {
        const bool lock = bits & 1, noVideo = bits & 2, use3d = bits & 4, slow = bits & 8,
                   text = bits & 16, demo = bits & 32;
        SCOPED_TRACE("lock " + std::to_string(lock) + ", no video " + std::to_string(noVideo) +
                     ", 3D " + std::to_string(use3d) + ", " + (slow ? "30" : "60") + " fps, text " +
                     std::to_string(text) + ", demo " + std::to_string(demo));
        HeadlessTest::TearDown();
        HeadlessTest::SetUp();
        std::string error;
        if (!demo) {
            ASSERT_TRUE(soundSource.useFile(tone, error)) << error;
        }
        settings.videoMode = sizes.videoMode;
        settings.bufferSize = sizes.bufferSize;
        settings.lockBufferToScreen = lock;
        settings.noVideo = noVideo;
        settings.use3dRenderer = use3d;
        settings.frameRateLimit = slow ? 33 : 16;
        settings.textOnScreen = text;
        settings.demoMode = demo;
        setFrameLimit(kFrames);
        const int64_t flipsBefore = display.presentedFrames(), swapsBefore = device3d.swappedFrames();

        runVisualizer();

        EXPECT_EQ(lastRunError(), "");
        EXPECT_EQ(presentedFrameCount(), kFrames);
        const int64_t shown =
            use3d ? device3d.swappedFrames() - swapsBefore : display.presentedFrames() - flipsBefore;
        EXPECT_EQ(shown, noVideo ? 0 : kFrames) << "nothing is shown without video";
    }
}

INSTANTIATE_TEST_SUITE_P(ModesAndBufferSizes, SettingsMatrixTest,
                         ::testing::Values(ModeAndBuffer{320, 320}, ModeAndBuffer{320, 640},
                                           ModeAndBuffer{320, 800}, ModeAndBuffer{640, 320},
                                           ModeAndBuffer{640, 640}, ModeAndBuffer{640, 800},
                                           ModeAndBuffer{800, 320}, ModeAndBuffer{800, 640},
                                           ModeAndBuffer{800, 800}),
                         [](const ::testing::TestParamInfo<ModeAndBuffer>& param) {
                             return "mode" + std::to_string(param.param.videoMode) + "_buffer" +
                                    std::to_string(param.param.bufferSize);
                         });

}  // namespace
}  // namespace lv::test
