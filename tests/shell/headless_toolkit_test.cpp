// The headless toolkit's own rules, which every test of the menu window leans on.
#include "platform/headless/headless_toolkit.h"

#include <gtest/gtest.h>

namespace lv::test {
namespace {

// Queued answers are used first; once none are left, YesNo gets No, OkCancel gets Cancel and a
// lone Ok gets Ok, and every box is recorded in order.
TEST(HeadlessToolkit, MessageBoxesTakeQueuedAnswersThenTheCautiousOne) {
    HeadlessToolkit toolkit;
    toolkit.queueAnswer(MessageBoxAnswer::Yes);
    EXPECT_EQ(toolkit.messageBox("a", "c", MessageBoxButtons::YesNo), MessageBoxAnswer::Yes);
    EXPECT_EQ(toolkit.messageBox("b", "c", MessageBoxButtons::YesNo), MessageBoxAnswer::No);
    EXPECT_EQ(toolkit.messageBox("c", "c", MessageBoxButtons::OkCancel), MessageBoxAnswer::Cancel);
    EXPECT_EQ(toolkit.messageBox("d", "c", MessageBoxButtons::Ok), MessageBoxAnswer::Ok);
    ASSERT_EQ(toolkit.messageBoxes().size(), 4u);
    EXPECT_EQ(toolkit.messageBoxes()[2].text, "c");
}

// Counts what the dialog's code is told; closes on control 9.
class CountingDialog : public DialogHandler {
  public:
    // The title set here is what the queued script and the event log both name.
    void onInit(DialogTemplate& dialog) override { dialog.title = "Counted"; }
    bool onCommand(DialogTemplate&, int32_t id) override {
        commands.push_back(id);
        // Returning true for id 9 ends the dialog, so runDialog returns that id.
        return id == 9;
    }
    void onTick(DialogTemplate&) override { ++ticks; }
    std::vector<int32_t> commands;
    int32_t ticks = 0;
};

// Control 5 is a checkbox, 6 is greyed and 9 closes the dialog.
TEST(HeadlessToolkit, DialogScriptsActOnEnabledControlsAndEndWithEscape) {
    HeadlessToolkit toolkit;
    DialogTemplate dialog;
    DialogControl box;
    box.id = 5;
    box.kind = ControlKind::CheckBox;
    DialogControl greyed;
    greyed.id = 6;
    greyed.enabled = false;
    DialogControl close;
    close.id = 9;
    dialog.controls = {box, greyed, close};

    // Traced: tick(5) checks the box and sends command 5; press(6) is refused because 6 is greyed;
    // wait(3) gives three ticks; press(9) closes the dialog, so press(5) never runs.
    toolkit.queueDialog("Counted",
                        {DialogAction::tick(5), DialogAction::press(6), DialogAction::wait(3),
                         DialogAction::press(9), DialogAction::press(5)});
    CountingDialog first;
    EXPECT_EQ(toolkit.runDialog(dialog, first), 9);
    EXPECT_EQ(first.commands, (std::vector<int32_t>{5, 9}));
    EXPECT_EQ(first.ticks, 3);
    EXPECT_TRUE(dialog.control(5)->checked);
    EXPECT_EQ(toolkit.dialogs().back().snapshots.size(), 5u)
        << "after onInit and each of four actions";

    CountingDialog second;  // no script left: the user presses Escape
    EXPECT_EQ(toolkit.runDialog(dialog, second), kDialogCancel);
    EXPECT_TRUE(second.commands.empty());
    // A refused press is logged with the id of its control, between the two dialog openings.
    EXPECT_EQ(toolkit.events(),
              (std::vector<std::string>{"dialog Counted", "refused 6", "dialog Counted"}));
}

}  // namespace
}  // namespace lv::test
