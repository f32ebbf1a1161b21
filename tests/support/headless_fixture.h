#pragma once
// Installs the headless platform and puts the engine back to program-start state.
#include <gtest/gtest.h>

#include "app/program_reset.h"
#include "core/engine_state.h"
#include "core/settings.h"
#include "engine/run.h"
#include "output/screen.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_messages.h"
#include "platform/headless/headless_sound_source.h"
#include "platform/soft3d/raster_device3d.h"
#include "platform/platform.h"
#ifdef _WIN32
#include "platform/win/win_system.h"
#else
#include "platform/posix/posix_system.h"
#endif
#include "platform/soft3d/raster_device3d.h"

namespace lv::test {

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramState();
        setFixedSeed(true, 1);
        settings.use3dRenderer = false;
        Platform& p = platform();
        p.display = &display;
        p.messages = &messages;
        p.clock = &clock;
        p.system = &system;
        p.sound = &soundSource;
        p.device3d = &device3d;
        clock.set(1000);
    }
    void TearDown() override {
        resetProgramState();  // closes the screen and capture while their devices still exist
        platform() = Platform{};
    }

    HeadlessDisplay display;
    HeadlessMessages messages;
    HeadlessClock clock;
#ifdef _WIN32
    WinSystemServices system;
#else
    PosixSystemServices system;
#endif
    HeadlessSoundSource soundSource;  // records nothing: opening capture fails until a test gives it sound
    RasterDevice3d device3d{display};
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
