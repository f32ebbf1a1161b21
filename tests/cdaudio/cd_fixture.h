#pragma once
// Installs a simulated CD drive, the virtual clock and the main window's message queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdaudio/cd_audio.h"
#include "cdaudio/cd_state.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_messages.h"
#include "platform/headless/simulated_disc.h"
#include "platform/platform.h"
#include "platform/posted_messages.h"

namespace lv::test {

class CdTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetCdState();
        shownErrors().clear();
        setCdErrorReporter([](const std::string& text) { shownErrors().push_back(text); });
        clock.set(1000);
        window.pollDevice(&disc);
        Platform& p = platform();
        p.clock = &clock;
        p.messages = &window;
        p.cdDrive = &disc;
    }
    void TearDown() override {
        platform() = Platform{};
        resetCdState();
    }

    // Texts the user was shown.
    static std::vector<std::string>& shownErrors() {
        static std::vector<std::string> shown;
        return shown;
    }

    // The CD audio device over the installed drive.
    static CdAudioDevice& device() { return cdDevice(); }
    static int32_t code(CdNotice notice) { return static_cast<int32_t>(notice); }

    // Pumps the main window's messages; returns the MediaNotify codes in order.
    std::vector<int32_t> pumpNotices() {
        std::vector<int32_t> codes;
        WindowMessage message;
        while (window.peek(message)) {
            if (message.kind == MessageKind::MediaNotify) codes.push_back(message.param);
        }
        return codes;
    }

    HeadlessClock clock;
    HeadlessMessages inner;
    PostedMessages window{inner};
    SimulatedDisc disc{clock};
};

}  // namespace lv::test
