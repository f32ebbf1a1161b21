// The sound input choice: the demo signal or a capture device, with a live level. The device
// is kept in the profile across starts (--audio-device wins over it); the demo signal is not.
#include <gtest/gtest.h>

#include "audio/input_gain.h"
#include "engine/run.h"
#include "shell/audio_choice.h"
#include "shell/commands.h"
#include "shell_fixture.h"

namespace lv::test {
namespace {

// Control ids in the sound input dialog for the entry list, the level meter, the status text and
// the gain list; every check below finds its control in a snapshot by one of these ids.
constexpr int32_t kList = 1300;
constexpr int32_t kMeter = 1301;
constexpr int32_t kStatus = 1302;
constexpr int32_t kGain = 1304;
// Dialog title that each scripted list of actions is queued for.
const char* const kTitle = "Lumivex98 Sound Input";

TEST_F(FrameTest, ListsTheDemoSignalTheDefaultAndTheDevices) {
    frame->onCommand(kCmdAudioInput);
    // The front snapshot is the dialog as first shown, before any scripted action has run.
    const DialogControl& list = *controlOf(toolkit.dialogs().back().snapshots.front(), kList);
    // Entry 0 is the demo signal and entry 1 the default input; the fixture's capture devices
    // follow in the order they are listed, so the first device is entry 2.
    EXPECT_EQ(list.items,
              (std::vector<std::string>{"Demo signal (no sound needed)", "Default input",
                                        "Built-in Microphone", "Line In",
                                        "Monitor of Built-in Audio Analog Stereo"}));
    EXPECT_EQ(list.selected, 1) << "the default input until one is chosen";
}

// Each case picks an entry and closes with OK or Escape.
TEST_F(FrameTest, PickingSetsTheInputAndTheProfileKeepsIt) {
    struct Case {
        int32_t entry;
        bool ok;
        bool demoMode;
        const char* device;
        const char* savedDevice;  // null: not saved
    };
    // The cases run in turn against one fixture, so each starts from what the one before left:
    // Escape leaves the device empty; Line In is then saved; picking the demo turns demo mode on
    // but keeps Line In as the device; picking the monitor turns demo mode off again; picking the
    // default saves an empty name.
    const Case cases[] = {
        {2, false, false, "", nullptr},
        {3, true, false, "Line In", "Line In"},
        {0, true, true, "Line In", "Line In"},
        {4, true, false, "Monitor of Built-in Audio Analog Stereo",
         "Monitor of Built-in Audio Analog Stereo"},
        {1, true, false, "", ""},
    };
    for (const Case& c : cases) {
        std::vector<DialogAction> actions{DialogAction::pick(kList, c.entry)};
        // Escape throws the pick away, so the device and demo mode keep what the previous case
        // left.
        actions.push_back(c.ok ? DialogAction::press(kDialogOk) : DialogAction::escape());
        toolkit.queueDialog(kTitle, actions);
        frame->onCommand(kCmdAudioInput);
        EXPECT_EQ(settings.demoMode, c.demoMode) << c.entry;
        EXPECT_EQ(shell.audioDevice, c.device) << c.entry;
        // Only the Escape case has no saved name to check, since that dialog writes nothing.
        if (c.savedDevice != nullptr) {
            EXPECT_EQ(profile.getString("Audio", "Device", "?"), c.savedDevice);
        }
        EXPECT_FALSE(profile.has("Audio", "Demo")) << "the demo signal is for this session only";
        // An empty started device means no capture is left running once the dialog closes,
        // whichever button closed it.
        EXPECT_TRUE(inputs.startedDevice().empty()) << "the meter stops with the dialog";
    }
    // The current choice comes highlighted.
    toolkit.queueDialog(kTitle, {DialogAction::pick(kList, 3), DialogAction::press(kDialogOk)});
    frame->onCommand(kCmdAudioInput);
    frame->onCommand(kCmdAudioInput);
    // The unscripted open shows Line In, entry 3, already selected in its first snapshot.
    EXPECT_EQ(controlOf(toolkit.dialogs().back().snapshots.front(), kList)->selected, 3);
}

TEST_F(FrameTest, MeterShowsTheHighlightedDevicesLevel) {
    // Line In reads 0.25 and then 0.75 on the meter's successive ticks.
    inputs.setLevels("Line In", {0.25F, 0.75F});
    // The microphone, entry 2, fails to open, which the status text has to report.
    inputs.failDevice("Built-in Microphone");
    // Snapshot trace: 0 after the dialog opens, 1 after picking Line In, 2 after one tick (0.25),
    // 3 after two more ticks (0.75), 4 after picking the failing microphone, 5 after one tick on
    // it (level 0), 6 after picking the demo signal (level 0).
    toolkit.queueDialog(kTitle, {DialogAction::pick(kList, 3), DialogAction::wait(1),
                                 DialogAction::wait(2), DialogAction::pick(kList, 2),
                                 DialogAction::wait(1), DialogAction::pick(kList, 0)});
    frame->onCommand(kCmdAudioInput);
    const std::vector<DialogTemplate>& shots = toolkit.dialogs().back().snapshots;
    // Seven is one snapshot after the dialog opens plus one for each of the six actions; the
    // script then runs out and Escape closes the dialog.
    ASSERT_EQ(shots.size(), 7u);
    EXPECT_FLOAT_EQ(controlOf(shots[2], kMeter)->level, 0.25F);
    EXPECT_FLOAT_EQ(controlOf(shots[3], kMeter)->level, 0.75F);
    EXPECT_EQ(controlOf(shots[4], kStatus)->text, "This input cannot be opened now.");
    EXPECT_FLOAT_EQ(controlOf(shots[5], kMeter)->level, 0.0F);
    EXPECT_FLOAT_EQ(controlOf(shots[6], kMeter)->level, 0.0F);
    EXPECT_TRUE(inputs.startedDevice().empty());
    EXPECT_FALSE(settings.demoMode) << "closed by Escape: nothing chosen";
}

TEST_F(FrameTest, InputsThatCannotBeListedLeaveTheDemoAndTheDefault) {
    // With listing failing, the list keeps only its two fixed entries and the status text appends
    // the failure reason.
    inputs.failList("no sound server");
    frame->onCommand(kCmdAudioInput);
    const DialogTemplate& shown = toolkit.dialogs().back().snapshots.front();
    EXPECT_EQ(controlOf(shown, kList)->items.size(), 2u);
    EXPECT_EQ(controlOf(shown, kStatus)->text,
              "The capture devices cannot be listed: no sound server");

    // With no sound platform at all, the list still opens with the same two entries.
    platform().sound = nullptr;
    frame->onCommand(kCmdAudioInput);
    EXPECT_EQ(controlOf(toolkit.dialogs().back().snapshots.front(), kList)->items.size(), 2u);
}

TEST_F(ShellTest, StartUpTakesTheSavedChoiceUnlessTheCommandLineMadeOne) {
    struct Case {
        const char* profileText;
        const char* deviceOption;
        bool demoOption;
        const char* device;
        bool demoMode;
    };
    // Traced: a saved Demo=1 is ignored, so demo mode follows only the command line; the device
    // option replaces the saved device; with a demo option and no device option, the saved device
    // is still taken and demo mode is on.
    const Case cases[] = {
        {"", "", false, "", false},
        {"[Audio]\nDevice=Line In\nDemo=0\n", "", false, "Line In", false},
        {"[Audio]\nDevice=Line In\nDemo=1\n", "", false, "Line In", false},
        {"[Audio]\nDevice=Line In\nDemo=1\n", "monitor", false, "monitor", false},
        {"[Audio]\nDevice=Line In\nDemo=1\n", "monitor", true, "monitor", true},
        {"[Audio]\nDevice=Line In\nDemo=0\n", "", true, "Line In", true},
    };
    for (const Case& c : cases) {
        // Each case starts a whole application, so settings are reset first to keep one case's
        // choice out of the next.
        resetSettings();
        Profile saved;
        // Every case's profile carries the same Tip entry, so only the Audio section differs from
        // case to case.
        saved.loadText(std::string(c.profileText) + "[Tip]\nStartUp=1\n");
        HeadlessToolkit caseToolkit;
        ShellOptions options;
        options.audioDevice = c.deviceOption;
        options.demo = c.demoOption;
        settings.demoMode = c.demoOption;  // as the app's options set it
        runApplication(partsOf(caseToolkit, saved), options);
        EXPECT_EQ(shell.audioDevice, c.device) << c.profileText << c.deviceOption;
        EXPECT_EQ(settings.demoMode, c.demoMode) << c.profileText << c.deviceOption;
    }
}

// The meter of the default input measures what a run records from it.
TEST_F(FrameTest, MeterOfTheDefaultInputShowsWhatTheRunHears) {
    inputs.setLevels("", {0.5F});
    // Snapshot trace: 0 as opened with the default selected, 1 after a tick (0.5), 2 after picking
    // the microphone, which has no levels (0), 3 after picking the default again, 4 after a tick
    // (0.5 again, status empty).
    toolkit.queueDialog(kTitle, {DialogAction::wait(1), DialogAction::pick(kList, 2),
                                 DialogAction::pick(kList, 1), DialogAction::wait(1)});
    frame->onCommand(kCmdAudioInput);
    const std::vector<DialogTemplate>& shots = toolkit.dialogs().back().snapshots;
    ASSERT_EQ(shots.size(), 5u);
    EXPECT_EQ(controlOf(shots[0], kList)->selected, 1);
    EXPECT_FLOAT_EQ(controlOf(shots[1], kMeter)->level, 0.5F) << "highlighted at the start";
    EXPECT_FLOAT_EQ(controlOf(shots[2], kMeter)->level, 0.0F);
    EXPECT_FLOAT_EQ(controlOf(shots[4], kMeter)->level, 0.5F) << "highlighted again";
    EXPECT_EQ(controlOf(shots[4], kStatus)->text, "");
    EXPECT_TRUE(inputs.startedDevice().empty());
    EXPECT_FALSE(inputs.isStarted()) << "the meter stops with the dialog";
}

// A saved device that has gone away gives way to the default input, with a note in the status
// bar; the profile keeps its name for a later start. A device that is there stays chosen.
TEST_F(ShellTest, SavedDeviceThatHasGoneAwayFallsBackToTheDefault) {
    struct Case {
        const char* saved;
        const char* device;
        const char* note;
    };
    // "line" stays chosen just as Line In does, while "USB Headset" falls back to the empty
    // default name with a status note; the profile value is left unchanged in all three cases.
    const Case cases[] = {
        {"Line In", "Line In", ""},
        {"line", "line", ""},
        {"USB Headset", "", "The sound input 'USB Headset' is not there: the default input is used."},
    };
    for (const Case& c : cases) {
        Profile saved;
        saved.loadText(std::string("[Audio]\nDevice=") + c.saved + "\n[Tip]\nStartUp=1\n");
        HeadlessToolkit caseToolkit;
        // Empty options: nothing on the command line competes with the saved device, and the run
        // still ends with exit code 0.
        EXPECT_EQ(runApplication(partsOf(caseToolkit, saved), {}), 0);
        EXPECT_EQ(shell.audioDevice, c.device) << c.saved;
        EXPECT_EQ(caseToolkit.statusNote(), c.note) << c.saved;
        EXPECT_EQ(saved.getString("Audio", "Device"), c.saved);
    }
}

// A device that goes away during the session: the next run records the default input.
TEST_F(FrameTest, DeviceGoneBeforeARunGivesWayToTheDefault) {
    // A small, short run (320 video, 2D renderer, five frames) is enough to reach the point where
    // the run opens its sound input.
    settings.videoMode = 320;
    settings.frameRateLimit = 0;
    settings.use3dRenderer = false;
    setFrameLimit(5);
    // Only the default input has levels, so the fallback can open and the run reports no sound
    // error.
    inputs.setLevels("", {0.5F});
    // Set directly as the session's device, standing for one chosen earlier that the inputs no
    // longer offer.
    shell.audioDevice = "Webcam Microphone";
    frame->onCommand(kCmdRun);
    EXPECT_EQ(shell.audioDevice, "");
    EXPECT_EQ(toolkit.statusNote(),
              "The sound input 'Webcam Microphone' is not there: the default input is used.");
    EXPECT_TRUE(lastRunSoundError().empty()) << lastRunSoundError();
}

// The Gain list: off until chosen; the choice is the runs' gain and is kept in the profile;
// Escape changes nothing.
TEST_F(FrameTest, TheGainListSetsTheInputGainAndTheProfileKeepsIt) {
    // Starts from the default setting, which the list shows as off, entry 0.
    inputGainSetting = InputGainSetting{};
    frame->onCommand(kCmdAudioInput);
    const DialogControl& gains = *controlOf(toolkit.dialogs().back().snapshots.front(), kGain);
    EXPECT_EQ(gains.items, (std::vector<std::string>{"off", "auto", "+6 dB", "+12 dB", "+18 dB", "+24 dB"}));
    EXPECT_EQ(gains.selected, 0);
    struct Case {
        int32_t entry;
        bool ok;
        const char* gain;  // the setting afterwards, as the profile keeps it
    };
    // Traced: auto is confirmed; picking +12 dB and pressing Escape leaves auto both in the
    // setting and in the profile; +12 dB confirmed; then off confirmed, which is also written out.
    const Case cases[] = {{1, true, "auto"}, {3, false, "auto"}, {3, true, "+12 dB"}, {0, true, "off"}};
    for (const Case& c : cases) {
        toolkit.queueDialog(kTitle, {DialogAction::pick(kGain, c.entry),
                                     c.ok ? DialogAction::press(kDialogOk) : DialogAction::escape()});
        frame->onCommand(kCmdAudioInput);
        EXPECT_EQ(inputGainText(inputGainSetting), c.gain) << c.entry;
        EXPECT_EQ(profile.getString("Audio", "Gain", "?"), c.gain) << c.entry;
    }
    // A gain from the command line that is not in the list is offered, and selected.
    inputGainSetting = InputGainSetting{false, 9.0F};
    frame->onCommand(kCmdAudioInput);
    const DialogControl& shown = *controlOf(toolkit.dialogs().back().snapshots.front(), kGain);
    ASSERT_EQ(shown.items.size(), 7u);
    EXPECT_EQ(shown.items[6], "+9 dB");
    EXPECT_EQ(shown.selected, 6);
    // Restores the default so later tests do not start with this gain.
    inputGainSetting = InputGainSetting{};
}

TEST_F(ShellTest, StartUpTakesTheSavedGainUnlessTheCommandLineGaveOne) {
    struct Case {
        const char* profileText;
        const char* gainOption;
        const char* gain;
    };
    // Traced: an unreadable saved value such as "loud" gives off; a command-line "0" overrides a
    // saved auto and gives off; "+6" on the command line gives "+6 dB".
    const Case cases[] = {
        {"", "", "off"},
        {"[Audio]\nGain=auto\n", "", "auto"},
        {"[Audio]\nGain=+12 dB\n", "", "+12 dB"},
        {"[Audio]\nGain=loud\n", "", "off"},
        {"[Audio]\nGain=auto\n", "0", "off"},
        {"", "+6", "+6 dB"},
    };
    for (const Case& c : cases) {
        Profile saved;
        saved.loadText(std::string(c.profileText) + "[Tip]\nStartUp=1\n");
        HeadlessToolkit caseToolkit;
        ShellOptions options;
        options.gain = c.gainOption;
        runApplication(partsOf(caseToolkit, saved), options);
        EXPECT_EQ(inputGainText(inputGainSetting), c.gain) << c.profileText << c.gainOption;
    }
    // The gain setting outlives each run, so it is put back to the default for later tests.
    inputGainSetting = InputGainSetting{};
}

}  // namespace
}  // namespace lv::test
