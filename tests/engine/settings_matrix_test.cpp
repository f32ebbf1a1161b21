// Every combination of the user's settings runs 100 frames to its end. Under the sanitizer
// build this shows that no combination reads or writes out of bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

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

// The six switches, one bit each.
struct Switches {
    explicit Switches(int32_t bits)
        : lock(bits & 1), noVideo(bits & 2), use3d(bits & 4), slow(bits & 8), text(bits & 16), demo(bits & 32) {}
    std::string describe() const {
        return "lock " + std::to_string(lock) + ", no video " + std::to_string(noVideo) + ", 3D " +
               std::to_string(use3d) + ", " + (slow ? "30" : "60") + " fps, text " + std::to_string(text) +
               ", demo " + std::to_string(demo);
    }
    bool lock, noVideo, use3d, slow, text, demo;
};

// Runs of the shipped palettes, images and tables; without demo mode they hear a tone.
class SettingsRuns : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(writeU8Wav(tone_, 44100, [](int f, int c) {
            return static_cast<uint8_t>(128 + 90 * std::sin(f * (0.03 + 0.01 * c)));
        }));
        std::filesystem::current_path(LUMI_DATA_DIR);
    }

    // One run of kFrames frames from program start with the switches at the sizes, checked to
    // end without error and to show every frame unless video is off.
    void runFrames(const Switches& s, ModeAndBuffer sizes) {
        SCOPED_TRACE(s.describe() + " at mode " + std::to_string(sizes.videoMode) + ", buffer " +
                     std::to_string(sizes.bufferSize));
        HeadlessTest::TearDown();
        HeadlessTest::SetUp();
        std::string error;
        if (!s.demo) {
            ASSERT_TRUE(soundSource.useFile(tone_, error)) << error;
        }
        settings.videoMode = sizes.videoMode;
        settings.bufferSize = sizes.bufferSize;
        settings.lockBufferToScreen = s.lock;
        settings.noVideo = s.noVideo;
        settings.use3dRenderer = s.use3d;
        settings.frameRateLimit = s.slow ? 33 : 16;
        settings.textOnScreen = s.text;
        settings.demoMode = s.demo;
        setFrameLimit(kFrames);
        const int64_t flipsBefore = display.presentedFrames(), swapsBefore = device3d.swappedFrames();

        runVisualizer();

        EXPECT_EQ(lastRunError(), "");
        EXPECT_EQ(presentedFrameCount(), kFrames);
        const int64_t shown =
            s.use3d ? device3d.swappedFrames() - swapsBefore : display.presentedFrames() - flipsBefore;
        EXPECT_EQ(shown, s.noVideo ? 0 : kFrames) << "nothing is shown without video";
    }

private:
    ScopedTempDir dir_;
    std::string tone_ = (dir_.path() / "tone.wav").string();
};

class SettingsMatrixTest : public SettingsRuns, public ::testing::WithParamInterface<ModeAndBuffer> {};

// The 8-bit picture: every combination of the other switches at each mode and buffer size.
TEST_P(SettingsMatrixTest, EveryCombinationOfTheSwitchesRunsItsFrames) {
    for (int32_t bits = 0; bits < 64; ++bits) {
        const Switches s(bits);
        if (!s.use3d) runFrames(s, GetParam());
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

// The 3D view draws from a square buffer of its own on a 640x480 screen of its own: the video
// mode, the buffer size and the lock do not reach it. So its combinations run once, at one
// size; the next test shows that the sizes indeed make no difference.
TEST_F(SettingsRuns, EveryCombinationOfTheSwitchesRunsItsFramesWithThe3dView) {
    for (int32_t bits = 0; bits < 64; ++bits) {
        const Switches s(bits);
        if (s.use3d) runFrames(s, {640, 640});
    }
}

TEST_F(SettingsRuns, The3dViewIsTheSameAtEveryModeAndBufferSize) {
    std::vector<uint8_t> first;
    for (const ModeAndBuffer sizes : {ModeAndBuffer{640, 640}, ModeAndBuffer{320, 320}, ModeAndBuffer{800, 320}}) {
        for (const bool lock : {false, true}) {
            Switches s(4 | 16);  // 3D and the status line, hearing the tone
            s.lock = lock;
            const int64_t before = display.presentedRgbFrames();
            runFrames(s, sizes);
            ASSERT_EQ(display.presentedRgbFrames() - before, kFrames);
            if (first.empty()) {
                first = display.lastRgbFrame();
                ASSERT_LT(std::count(first.begin(), first.end(), 0), std::ssize(first)) << "a black frame shows nothing";
            }
            EXPECT_EQ(display.lastRgbFrame(), first)
                << "mode " << sizes.videoMode << ", buffer " << sizes.bufferSize << ", lock " << lock;
        }
    }
}

}  // namespace
}  // namespace lv::test
