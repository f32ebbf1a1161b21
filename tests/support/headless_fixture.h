#pragma once
// Installs the headless platform and puts the engine back to program-start state.
#include <gtest/gtest.h>

#include "audio/sound_frame.h"
#include "effects/waves.h"
#include "engine/engine_state.h"
#include "engine/keys.h"
#include "engine/run.h"
#include "engine/settings.h"
#include "output/screen.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_messages.h"
#include "platform/headless/headless_video.h"
#include "platform/headless/headless_wavein.h"
#include "platform/platform.h"
#include "platform/posix/posix_system.h"

namespace lv::test {

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetScreenForTests();
        resetEngineForTests();
        resetKeyPoll();
        resetSoundForTests();
        resetWaveStateForTests();
        setFrameLimit(-1);
        setFixedSeed(true, 1);
        settings.use3dfx = 0;
        Platform& p = platform();
        p.video = &video;
        p.messages = &messages;
        p.clock = &clock;
        p.system = &system;
        p.waveIn = &waveIn;
        messages.setWindowProcedure(&HeadlessTest::procedure);
        clock.set(1000);
    }
    void TearDown() override {
        resetScreenForTests();
        resetSoundForTests();  // closes capture while the device still exists
        platform() = Platform{};
    }

    static void procedure(const WindowMessage& message) {
        if (message.kind == MessageKind::Deactivate || message.kind == MessageKind::Quit) requestStop();
    }

    HeadlessVideo video;
    HeadlessMessages messages;
    HeadlessClock clock;
    PosixSystemServices system;
    HeadlessWaveIn waveIn;  // no source: opening capture fails until a test gives it one
};

// A 320x200 run without pacing: start() opens the screen and starts the engine.
class EngineRunTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        settings.videoMode = 320;
        settings.frameRateLimit = 0;
    }
    void TearDown() override {
        stopEngine();
        HeadlessTest::TearDown();
    }
    void start() {
        ASSERT_TRUE(openScreen());
        ASSERT_TRUE(startEngine());
    }
};

}  // namespace lv::test
