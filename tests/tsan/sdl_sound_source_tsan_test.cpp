// SDL capture losing its device and opening it again while the engine thread takes sound and
// reads the device's error text. Run under ThreadSanitizer on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "audio/capture.h"
#include "audio/sound_frame.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_sound_source.h"

namespace lv {
namespace {

using Clock = std::chrono::steady_clock;

class SdlReopenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
    void SetUp() override {
        resetSoundState();
        settings = VisualizerSettings{};
        SdlSoundOptions options;
        options.watchPeriodMs = 5;
        options.reopenPeriodMs = 10;
        options.faults = &faults;
        std::string error;
        device = createSdlSoundSource(options, error);
        ASSERT_NE(device, nullptr) << error;
        platform().sound = device.get();
    }
    void TearDown() override {
        resetSoundState();
        device.reset();
        platform() = Platform{};
    }

    // Runs engine steps, reading the error text as the program would, until `done` holds or
    // ten seconds pass. True when it held.
    template <typename Done>
    bool runEngineUntil(Done done) {
        const auto limit = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < limit) {
            updateSoundFrame();
            textLength += device->lastError().size();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // True once a few more blocks have come through the capture callback.
    bool blocksArrive() {
        int32_t changes = 0;
        int32_t last = captureNextBlock();
        return runEngineUntil([&] {
            const int32_t now = captureNextBlock();
            if (now != last) ++changes;
            last = now;
            return changes >= 3;
        });
    }

    SdlSoundFaults faults;
    std::unique_ptr<SoundSource> device;
    size_t textLength = 0;
};

TEST_F(SdlReopenTest, ALostDeviceIsOpenedAgainWhileTheEngineRuns) {
    ASSERT_TRUE(runEngineUntil([] { return captureIsOpen(); }));
    ASSERT_TRUE(blocksArrive()) << "capture runs before the loss";

    faults.loseDevice = true;
    ASSERT_TRUE(runEngineUntil([&] { return faults.reopens.load() == 1; }));
    EXPECT_TRUE(blocksArrive()) << "capture runs after a plain reopen";

    // While the sound server is away opens fail; the device is opened again, on the same
    // audio driver, once they succeed.
    faults.failingOpens = 3;
    faults.loseDevice = true;
    ASSERT_TRUE(runEngineUntil([&] { return faults.reopens.load() == 2; }));
    EXPECT_EQ(faults.failingOpens.load(), 0) << "every failed open was tried again";
    EXPECT_TRUE(blocksArrive()) << "capture runs after the device opened again";
    EXPECT_GT(textLength, 0u);
}

}  // namespace
}  // namespace lv
