// The tip of the day over a tips file in the current folder and the profile's [Tip] section.
#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/commands.h"
#include "shell_fixture.h"

namespace lv::test {
namespace {

// Control ids of the tip dialog, as the tests find them in its recorded snapshots; the Close
// button is kDialogOk, and ids 1000 and 1005 are looked up directly in the picture test.
constexpr int32_t kShowAtStartUp = 1001;
constexpr int32_t kNextTip = 1002;
constexpr int32_t kTipText = 1004;
const char* const kTitle = "Lumivex98 Tip of the Day";

// Three tips among a ';' comment header, a blank line, another comment and lines starting with a
// blank or a tab; the tests expect only the three unindented lines, each with its line feed, and a
// fourth Next Tip wraps back to the first.
const char* const kThreeTips =
    "; Tips for the test\n"
    "First tip\n"
    "\n"
    "; a comment between tips\n"
    " a line starting with a blank\n"
    "Second tip\n"
    "\tand one starting with a tab\n"
    "Third tip\n";

// The snapshots of the last dialog shown. A dialog that never showed fails the test instead of
// reading past an empty list.
const std::vector<DialogTemplate>& lastDialogSnapshots(const HeadlessToolkit& toolkit) {
    // Both the dialog list and its snapshots are checked, because front() or back() on an empty
    // vector is undefined; the exception ends the running test, which gtest reports as a failure.
    if (toolkit.dialogs().empty() || toolkit.dialogs().back().snapshots.empty())
        throw std::runtime_error("no dialog was shown");
    return toolkit.dialogs().back().snapshots;
}

// With `first` true this is the dialog as it first showed, before any queued action; otherwise it
// is the state after the last action.
const DialogTemplate& lastDialogSnapshot(const HeadlessToolkit& toolkit, bool first) {
    const std::vector<DialogTemplate>& shots = lastDialogSnapshots(toolkit);
    return first ? shots.front() : shots.back();
}

// The dialog is opened through the frame's command handler, as the menu opens it, and the
// fixture's profile carries [Tip] values from one show to the next within a test.
class TipTest : public FrameTest {
  protected:
    // Shows the dialog with these actions; returns the tip text after each snapshot.
    std::vector<std::string> show(std::vector<DialogAction> actions = {}) {
        // The actions are queued before the command, so the toolkit has them ready when the dialog
        // with this title is shown.
        toolkit.queueDialog(kTitle, std::move(actions));
        frame->onCommand(kCmdTipOfTheDay);
        std::vector<std::string> texts;
        // One text per snapshot: in these tests each Next Tip press adds one to the opening
        // snapshot, so three presses give four texts.
        for (const DialogTemplate& shot : lastDialogSnapshots(toolkit))
            texts.push_back(controlOf(shot, kTipText)->text);
        return texts;
    }
    const DialogTemplate& shown() const { return lastDialogSnapshot(toolkit, true); }
};

// Three presses give four snapshots: the opening tip, then one per press, the third press wrapping
// to the first tip.
TEST_F(TipTest, ShowsTheTipsInTurnSkippingCommentsAndWraps) {
    writeText("Tips.Txt", kThreeTips);
    const std::vector<std::string> texts =
        show({DialogAction::press(kNextTip), DialogAction::press(kNextTip),
              DialogAction::press(kNextTip)});
    EXPECT_EQ(texts, (std::vector<std::string>{"First tip\n", "Second tip\n", "Third tip\n",
                                               "First tip\n"}));
    EXPECT_EQ(shown().title, kTitle);
    EXPECT_TRUE(controlOf(shown(), kNextTip)->enabled);
    // The box starts ticked because the fresh profile holds no StartUp value.
    EXPECT_TRUE(controlOf(shown(), kShowAtStartUp)->checked);
}

// The next start goes on after the last tip shown, however the dialog was closed.
TEST_F(ShellTest, NextStartShowsTheTipAfterTheLastOneShown) {
    writeText("Tips.Txt", kThreeTips);
    // The tip a later run shows first, before any action.
    const auto firstShown = [this](HeadlessToolkit& shown) {
        return controlOf(lastDialogSnapshot(shown, true), kTipText)->text;
    };
    // First run: Next Tip, then Close, so the last tip shown is the second and the next run goes
    // on from there.
    toolkit.queueDialog(kTitle, {DialogAction::press(kNextTip), DialogAction::press(kDialogOk)});
    start();
    EXPECT_EQ(controlOf(lastDialogSnapshot(toolkit, false), kTipText)->text, "Second tip\n");

    // Same profile, no queued actions: the third tip opens, and since this dialog ends by Escape,
    // the third run still wraps on to the first.
    HeadlessToolkit second;
    runApplication(partsOf(second, profile), {});
    EXPECT_EQ(firstShown(second), "Third tip\n");
    HeadlessToolkit third;  // the second closed by Escape
    runApplication(partsOf(third, profile), {});
    EXPECT_EQ(firstShown(third), "First tip\n");
}

TEST_F(TipTest, CloseWritesTheStartUpChoiceAndEscapeDoesNot) {
    writeText("Tips.Txt", kThreeTips);
    struct Case {
        DialogAction box;
        DialogAction close;
        int32_t startUp;  // -1: not written
    };
    // Order matters: Escape writes nothing, so the third case's 1 is the value the second case
    // left; only Close writes, 1 for an unticked box and 0 for a ticked one.
    const Case cases[] = {
        {DialogAction::untick(kShowAtStartUp), DialogAction::escape(), -1},
        {DialogAction::untick(kShowAtStartUp), DialogAction::press(kDialogOk), 1},
        {DialogAction::tick(kShowAtStartUp), DialogAction::escape(), 1},
        {DialogAction::tick(kShowAtStartUp), DialogAction::press(kDialogOk), 0},
    };
    for (const Case& c : cases) {
        show({c.box, DialogAction::press(kNextTip), c.close});
        EXPECT_EQ(profile.getInt("Tip", "StartUp", -1), c.startUp);
    }
    // The value an unticked box leaves on Close; the next show must open with the box unticked.
    profile.setInt("Tip", "StartUp", 1);
    show();
    EXPECT_FALSE(controlOf(shown(), kShowAtStartUp)->checked);
}

// A stored stamp that differs from the file's discards the saved FilePos, so reading starts at the
// first tip and the stamp is written back as the file's own.
TEST_F(TipTest, AnotherTimeStampStartsFromTheTop) {
    writeText("Tips.Txt", kThreeTips);
    show({DialogAction::press(kNextTip)});
    const std::string stamp = profile.getString("Tip", "TimeStamp");
    EXPECT_FALSE(stamp.empty());
    EXPECT_GT(profile.getInt("Tip", "FilePos", 0), 0);
    profile.setString("Tip", "TimeStamp", "Mon Jan  1 00:00:00 1990");
    EXPECT_EQ(show(), (std::vector<std::string>{"First tip\n"}));
    EXPECT_EQ(profile.getString("Tip", "TimeStamp"), stamp);
}

// Without a tips file the dialog shows a text, disables Next Tip and writes neither FilePos nor
// TimeStamp.
TEST_F(TipTest, MissingFileOrNoTipsShowATextAndNoNextTip) {
    EXPECT_EQ(show(),
              (std::vector<std::string>{"Tips file does not exist in the prescribed directory"}));
    EXPECT_FALSE(controlOf(shown(), kNextTip)->enabled);
    EXPECT_FALSE(profile.has("Tip", "FilePos"));
    EXPECT_FALSE(profile.has("Tip", "TimeStamp"));

    // Only a comment, a blank line and an indented line, none of which count as a tip, so pressing
    // Next Tip changes nothing.
    writeText("Tips.Txt", "; only comments\n\n  and indented lines\n");
    EXPECT_EQ(
        show({DialogAction::press(kNextTip)}),
        (std::vector<std::string>{"The tips file holds no tips.", "The tips file holds no tips."}));
    EXPECT_FALSE(controlOf(shown(), kNextTip)->enabled);
    EXPECT_TRUE(toolkit.messageBoxes().empty());
}

TEST_F(TipTest, PositionThatCannotBeReachedIsTroubleReading) {
    writeText("Tips.Txt", kThreeTips);
    // This first show stores the file's stamp, so the next show trusts the saved FilePos instead
    // of starting from the top.
    show();
    // A negative offset, which TipsFile::seek refuses; the dialog then shows an empty text and one
    // OK box.
    profile.setInt("Tip", "FilePos", -5);
    EXPECT_EQ(show(), (std::vector<std::string>{""}));
    ASSERT_EQ(toolkit.messageBoxes().size(), 1u);
    EXPECT_EQ(toolkit.messageBoxes()[0].text, "Trouble reading the Tips file");
    EXPECT_EQ(toolkit.messageBoxes()[0].buttons, MessageBoxButtons::Ok);
}

TEST_F(TipTest, TipAreaIsWhiteWithTheBulb) {
    writeText("Tips.Txt", kThreeTips);
    show();
    // Control 1000 holds the picture behind the tip, as wide as the control itself.
    const DialogControl& area = *controlOf(shown(), 1000);
    ASSERT_NE(area.picture, nullptr);
    const Picture& picture = *area.picture;
    EXPECT_EQ(picture.width, area.width);
    EXPECT_EQ(picture.pixels.back(), 0xFFFFFFFFu);
    int32_t bulbPixels = 0;
    // Row 20, columns 0 to 39: the index is 20 * width + x, widened to size_t before the multiply.
    for (int32_t x = 0; x < 40; ++x)
        bulbPixels += picture.pixels[20 * static_cast<size_t>(picture.width) + x] != 0xFFFFFFFFu;
    EXPECT_GT(bulbPixels, 20) << "the bulb at the top-left corner";
    EXPECT_EQ(controlOf(shown(), kTipText)->background, 0xFFFFFFFFu);
    EXPECT_EQ(controlOf(shown(), 1005)->text, "Did you know...");
    EXPECT_EQ(controlOf(shown(), kNextTip)->text, "&Next Tip");
    EXPECT_EQ(controlOf(shown(), kDialogOk)->text, "&Close");
    EXPECT_EQ(controlOf(shown(), kShowAtStartUp)->text, "&Show Tips on StartUp");
}

}  // namespace
}  // namespace lv::test
