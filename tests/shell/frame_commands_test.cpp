// The frame's commands and their update rules, read as the user sees them: by opening the
// popups of the menu bar.
#include <gtest/gtest.h>

#include "shell/commands.h"
#include "shell_fixture.h"

namespace lv::test {
namespace {

// One menu item to check: the popup's title and the item's text with its & marks as they appear in
// the menu, and the enabled and checked states expected.
struct ItemCase {
    const char* popup;
    const char* text;
    bool enabled;
    bool checked;
};

// Reopens the popup for each case, so every state is the one set when the popup opens; every item
// matching the text is checked, and a text that matches none fails.
void expectItems(HeadlessToolkit& toolkit, const std::vector<ItemCase>& cases, const char* when) {
    for (const ItemCase& c : cases) {
        bool found = false;
        for (const PopupItemState& state : toolkit.openPopup(c.popup)) {
            if (state.text != c.text) continue;
            found = true;
            EXPECT_EQ(state.state.enabled, c.enabled) << when << ": " << c.text << " enabled";
            EXPECT_EQ(state.state.checked, c.checked) << when << ": " << c.text << " checked";
        }
        // Guards against a text that is misspelt or missing from the popup, which the loop above
        // would otherwise pass without checking anything.
        EXPECT_TRUE(found) << c.text;
    }
}

TEST_F(FrameTest, ProgramStartShowsTheInitialSettings) {
    // At start the disc is controlled but stopped, so only Play and Eject are enabled; Old Flames
    // is greyed yet checked; the locked size greys the three sizes and leaves 640x480 checked.
    expectItems(toolkit,
                {
                    {"File", "&Run Lumivex98", true, false},
                    {"File", "E&xit", true, false},
                    {"CD Controls", "Control CD", true, true},
                    {"CD Controls", "Play CD", true, false},  // the disc is stopped
                    {"CD Controls", "Stop CD", false, false},
                    {"CD Controls", "Pause CD", false, false},
                    {"CD Controls", "Eject CD", true, false},
                    {"Options", "Old Flames", false, true},
                    {"Options", "Text On Screen", true, false},
                    {"Options", "Demo Mode", true, false},
                    {"Options", "30fps", true, false},
                    {"Options", "60fps", true, true},
                    {"Options", "Audio &Input...", true, false},
                    {"Display Modes", "&No Video", true, false},
                    {"Display Modes", "320x200", true, false},
                    {"Display Modes", "640x480", true, true},
                    {"Display Modes", "800x600", true, false},
                    {"Lumivex98 Size", "&Locked", true, true},
                    {"Lumivex98 Size", "&320x200", false, false},
                    {"Lumivex98 Size", "&640x480", false, true},
                    {"Lumivex98 Size", "&800x600", false, false},
                    {"3DFX", "&3dfx", true, true},
                    {"&Help", "Help!", true, false},
                    {"&Help", "&About velto...", true, false},
                    {"&Help", "&Email Orin", true, false},
                },
                "at start");
}

// Each case chooses commands in turn and then reads items.
TEST_F(FrameTest, SettingCommandsToggleStoreAndEnable) {
    struct Case {
        const char* name;
        std::vector<CommandId> chosen;
        std::vector<ItemCase> after;
    };
    // Each case starts from the start state; for instance No Video chosen twice is off again, so
    // 800x600 can then take the check and the modes are enabled.
    const std::vector<Case> cases = {
        {"no video greys the display modes but keeps their checks",
         {kCmdNoVideo},
         {{"Display Modes", "&No Video", true, true},
          {"Display Modes", "320x200", false, false},
          {"Display Modes", "640x480", false, true},
          {"Display Modes", "800x600", false, false}}},
        {"no video off again enables them",
         {kCmdNoVideo, kCmdNoVideo, kCmdVideo800},
         {{"Display Modes", "&No Video", true, false},
          {"Display Modes", "640x480", true, false},
          {"Display Modes", "800x600", true, true}}},
        {"unlocked sizes are enabled and 800x600 takes the check",
         {kCmdLocked, kCmdSize800},
         {{"Lumivex98 Size", "&Locked", true, false},
          {"Lumivex98 Size", "&320x200", true, false},
          {"Lumivex98 Size", "&640x480", true, false},
          {"Lumivex98 Size", "&800x600", true, true}}},
        {"30fps then 60fps: one check",
         {kCmd30fps, kCmd60fps},
         {{"Options", "30fps", true, false}, {"Options", "60fps", true, true}}},
        {"30fps",
         {kCmd30fps},
         {{"Options", "30fps", true, true}, {"Options", "60fps", true, false}}},
        {"text and demo toggle",
         {kCmdTextOnScreen, kCmdDemoMode, kCmdDemoMode},
         {{"Options", "Text On Screen", true, true}, {"Options", "Demo Mode", true, false}}},
        {"3D off", {kCmdUse3d}, {{"3DFX", "&3dfx", true, false}}},
        {"old flames stays greyed with its check whatever else changes",
         {kCmdTextOnScreen, kCmdNoVideo, kCmdLocked},
         {{"Options", "Old Flames", false, true}}},
    };
    for (const Case& c : cases) {
        // Resetting per case keeps the cases independent; the chosen commands then run in their
        // listed order.
        resetSettings();
        for (CommandId id : c.chosen) frame->onCommand(id);
        expectItems(toolkit, c.after, c.name);
    }
}

TEST_F(FrameTest, SettingCommandsStoreTheSettingsValues) {
    frame->onCommand(kCmd30fps);
    // Choosing 30fps stores 33 as the frame rate limit, not 30.
    EXPECT_EQ(settings.frameRateLimit, 33);
    frame->onCommand(kCmdVideo320);
    EXPECT_EQ(settings.videoMode, 320);
    frame->onCommand(kCmdLocked);
    frame->onCommand(kCmdSize800);
    // Locked is toggled off first, since otherwise the sizes would be greyed and 800x600 could not
    // be chosen.
    EXPECT_FALSE(settings.lockBufferToScreen);
    EXPECT_EQ(settings.bufferSize, 800);
    frame->onCommand(kCmdOldFlames);  // no handler: nothing changes
    EXPECT_EQ(frameCommandState(kCmdOldFlames).enabled, false);
}

TEST_F(FrameTest, HelpMenuHoldsOneTipItemFirstHoweverOftenItOpens) {
    for (int i = 0; i < 4; ++i) {
        const std::vector<PopupItemState> help = toolkit.openPopup("&Help");
        // The Help popup's seven items plus the tip item and a separator make nine, however often
        // it opens, so the tip is added only once.
        ASSERT_EQ(help.size(), 9u);
        EXPECT_EQ(help[0].text, "Ti&p of the Day...");
        EXPECT_EQ(help[0].id, kCmdTipOfTheDay);
        EXPECT_TRUE(help[0].state.enabled);
        EXPECT_EQ(help[1].id, kNoCommand);
        EXPECT_EQ(help[2].text, "Help!");
        EXPECT_EQ(help[8].text, "&Email Orin");
    }
}

TEST_F(FrameTest, ABarWithoutHelpGetsOneHoldingTheTipItem) {
    MenuBar& bar = toolkit.menuBar();
    // The Help popup is the last in the bar, so popping it leaves the bar without one.
    bar.popups.pop_back();  // the Help popup
    const size_t popups = bar.popups.size();
    for (int i = 0; i < 3; ++i) {
        const std::vector<PopupItemState> help = toolkit.openPopup("&Help");
        ASSERT_EQ(help.size(), 1u);
        EXPECT_EQ(help[0].text, "Ti&p of the Day...");
    }
    // Three openings add exactly one popup, holding only the tip item.
    EXPECT_EQ(toolkit.menuBar().popups.size(), popups + 1);
}

TEST_F(FrameTest, CdCommandsFollowTheDisc) {
    frame->onCommand(kCmdPlayCd);
    // While playing, Play is greyed and Stop, Pause and Eject are enabled.
    expectItems(toolkit,
                {{"CD Controls", "Play CD", false, false},
                 {"CD Controls", "Stop CD", true, false},
                 {"CD Controls", "Pause CD", true, false},
                 {"CD Controls", "Eject CD", true, false}},
                "playing");
    frame->onCommand(kCmdPauseCd);
    expectItems(
        toolkit,
        {{"CD Controls", "Play CD", true, false}, {"CD Controls", "Pause CD", false, false}},
        "paused");
    // Turning CD control off also greys Play and Eject, since the disc is closed.
    frame->onCommand(kCmdControlCd);  // stops, rewinds and closes
    EXPECT_FALSE(disc.isOpen());
    expectItems(toolkit,
                {{"CD Controls", "Control CD", true, false},
                 {"CD Controls", "Play CD", false, false},
                 {"CD Controls", "Eject CD", false, false}},
                "controls off");
    frame->onCommand(kCmdControlCd);
    EXPECT_TRUE(disc.isOpen());
    EXPECT_TRUE(item("CD Controls", "Control CD").checked);
}

TEST_F(FrameTest, DisabledCommandsCannotBeChosen) {
    toolkit.queueCommand(kCmdOldFlames);
    // Locked is on at start, so the smaller size is greyed as well.
    toolkit.queueCommand(kCmdSize320);  // greyed while locked
    toolkit.runMessageLoop();
    // The message loop refuses both greyed commands and logs their ids, which are the ones the
    // layout test gives Old Flames and the locked 320x200 size; the loop closes once the queue is
    // empty.
    EXPECT_EQ(toolkit.events(),
              (std::vector<std::string>{"frame", "refused 32774", "refused 32781", "close"}));
    // The refused size command left the buffer size at its start value of 640.
    EXPECT_EQ(settings.bufferSize, 640);
}

}  // namespace
}  // namespace lv::test
