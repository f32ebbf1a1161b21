#pragma once
// The menu window over the headless toolkit: the headless platform, a simulated CD drive
// with a disc, sound inputs, a profile in memory, system services that record what they
// open, and a fresh current folder with no Wine prefix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/profile.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/headless/simulated_disc.h"
#include "shell/addresses.h"
#include "shell/application.h"
#include "shell/frame_layout.h"
#include "shell/main_frame.h"
#include "shell/shell_state.h"
#include "support/headless_fixture.h"
#include "support/startup_temp_dir.h"

namespace lv::test {

// Files as the real services find them; addresses recorded instead of opened; memory and
// disk space as a test sets them.
class RecordingSystem : public PosixSystemServices {
  public:
    bool openAddress(const std::string& address) override {
        opened.push_back(address);
        return openerPresent;
    }
    std::optional<uint64_t> physicalMemoryKb() override { return memoryKb; }
    std::optional<uint64_t> availableDiskKb() override { return diskKb; }

    std::vector<std::string> opened;
    bool openerPresent = true;  // false: as on a machine without the desktop's opener
    std::optional<uint64_t> memoryKb = 65536;
    std::optional<uint64_t> diskKb = 1048576;
};

// The headless toolkit as every part the menu window runs on, with `profile`.
inline ShellParts partsOf(HeadlessToolkit& toolkit, Profile& profile) {
    return {toolkit, toolkit, toolkit, toolkit, profile};
}

// A control of a recorded dialog; fails the test when there is none.
inline const DialogControl* controlOf(const DialogTemplate& dialog, int32_t id) {
    for (const DialogControl& control : dialog.controls) {
        if (control.id == id) return &control;
    }
    ADD_FAILURE() << "no control " << id << " in '" << dialog.title << "'";
    static const DialogControl none;
    return &none;
}

class ShellTest : public HeadlessTest {
  protected:
    static constexpr uint32_t kSecond = SimulatedDisc::kFramesPerSecond;

    void SetUp() override {
        HeadlessTest::SetUp();
        resetShellState();
        settings.use3dRenderer = true;  // the program starts with the 3D view on
        const char* prefix = std::getenv("WINEPREFIX");
        if (prefix != nullptr) savedWinePrefix = prefix;
        setenv("WINEPREFIX", (dir.path() / "wine").c_str(), 1);
        disc.insertDisc({60 * kSecond, 30 * kSecond, 45 * kSecond});
        Platform& p = platform();
        p.system = &recording;
        p.cdDrive = &disc;
        // An input that opens, so that a run has no missing sound to report; tests of that
        // make it fail.
        inputs.useScript();
    }
    void TearDown() override {
        resetShellState();
        if (savedWinePrefix) {
            setenv("WINEPREFIX", savedWinePrefix->c_str(), 1);
        } else {
            unsetenv("WINEPREFIX");
        }
        HeadlessTest::TearDown();
    }

    // The whole program on the toolkit: start-up, the frame, the script, the close.
    int start(const ShellOptions& options = {}) {
        return runApplication(partsOf(toolkit, profile), options);
    }

    // Runs that end by themselves: a few frames, 320x200, no pacing, the flat picture.
    void shortRuns(int64_t frames) {
        settings.videoMode = 320;
        settings.frameRateLimit = 0;
        settings.use3dRenderer = false;
        setFrameLimit(frames);
    }

    // The texts of the dialogs shown, by title.
    std::vector<std::string> dialogTitles() const {
        std::vector<std::string> titles;
        for (const DialogRecord& record : toolkit.dialogs()) titles.push_back(record.title);
        return titles;
    }

    ScopedTempDir dir;  // the current folder: no Tips.Txt, no ddraw.dll
    std::optional<std::string> savedWinePrefix;
    RecordingSystem recording;
    SimulatedDisc disc{clock};
    HeadlessSoundSource& inputs = soundSource;  // its devices are the inputs the menu offers
    Profile profile;
    HeadlessToolkit toolkit;
};

// A frame made as start-up makes it, for tests of its commands without the start-up.
class FrameTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        shell.links = loadAddresses(Profile{}, "");
        frame.emplace(toolkit, toolkit, profile, nullptr, nullptr);
        ASSERT_TRUE(toolkit.createFrame(frameDescription(shell.links, ""), *frame));
        frame->onCreated();
    }
    void TearDown() override {
        frame.reset();
        ShellTest::TearDown();
    }

    // The state of one item of a popup, found by its text.
    CommandState item(const std::string& popup, const std::string& text) {
        for (const PopupItemState& state : toolkit.openPopup(popup)) {
            if (state.text == text) return state.state;
        }
        ADD_FAILURE() << "no item '" << text << "' in '" << popup << "'";
        return {};
    }

    std::optional<MainFrame> frame;
};

}  // namespace lv::test
