// A sample frame to look at and click through by hand, on a real display: runs only with
// LUMI_TOOLKIT_PREVIEW=1 and shows the frame until it is closed. "About..." shows a dialog
// with one control of each kind, "Ask" a Yes/No box, "Run" writes into the view.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/posix/single_instance.h"
#include "platform/sdl/sdl_backends.h"
#include "platform/sdl/sdl_toolkit.h"
#include "sample_frame.h"

namespace lv {
namespace {

// kOk and kCancel take the dialog's own ids, so runDialog's result can be compared with them. The
// implicit values continue from kTick, giving kList 11, kMeter 12, kText 13 and kLogo 14.
enum SampleControl : int32_t {
    kOk = kDialogOk,
    kCancel = kDialogCancel,
    kTick = 10,
    kList,
    kMeter,
    kText,
    kLogo
};

// One control of each kind; the meter moves and the check box greys the list.
class SampleDialog : public DialogHandler {
  public:
    // The logo is filled row by row with 32 * 32 opaque pixels. Red grows with x and blue with y,
    // and x * 8 reaches at most 248, which stays within one byte. For example, x = 31 and y = 0
    // gives 0xFFF80000.
    SampleDialog() {
        logo.width = 32;
        logo.height = 32;
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 32; ++x)
                logo.pixels.push_back(0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 8));
        }
        dialog.title = "About the sample";
        dialog.width = 360;
        dialog.height = 240;
        // The ids given to the two Line/Label controls are 0, so onCommand never tells them apart.
        // Every control lies inside the 360 by 240 dialog.
        dialog.controls = {
            makeControl(kLogo, ControlKind::Picture, 12, 12, 32, 32),
            makeControl(0, ControlKind::Label, 56, 12, 290, 32,
                          "A sample dialog: one control of each kind, at its own place."),
            makeControl(0, ControlKind::Line, 12, 52, 336, 1),
            makeControl(kText, ControlKind::TextBox, 12, 60, 200, 80,
                          "A read-only text that is long enough to wrap and to need a scroll bar "
                          "when it runs on and on, "
                          "line after line, past the bottom of its box.\r\nA second paragraph."),
            makeControl(kList, ControlKind::List, 220, 60, 128, 80),
            makeControl(kTick, ControlKind::CheckBox, 12, 150, 200, 20, "&Grey the list"),
            makeControl(kMeter, ControlKind::LevelMeter, 220, 150, 128, 14),
            makeControl(kOk, ControlKind::DefaultButton, 190, 200, 75, 23, "OK"),
            makeControl(kCancel, ControlKind::Button, 273, 200, 75, 23, "Cancel"),
        };
        // The list opens with its first item selected.
        dialog.control(kList)->items = {"First input", "Second input", "Third input"};
        dialog.control(kList)->selected = 0;
        // The picture points at this object's own logo member. The dialog therefore stays valid
        // only while this SampleDialog lives.
        dialog.control(kLogo)->picture = &logo;
        dialog.control(kLogo)->background = 0xFFFFFFFF;
    }
    // The check box's own state is read here, after the click has already changed it, and the list
    // is greyed while the box is checked. The return is true only for OK and Cancel.
    bool onCommand(DialogTemplate& d, int32_t id) override {
        if (id == kTick) d.control(kList)->enabled = !d.control(kTick)->checked;
        return id == kOk || id == kCancel;
    }
    // The phase grows by 0.1 on each tick, and 0.5 + 0.5 * sin keeps the level within [0, 1].
    // After about 16 ticks the phase nears pi/2 and the level reaches 1.
    void onTick(DialogTemplate& d) override {
        phase += 0.1F;
        d.control(kMeter)->level = 0.5F + 0.5F * std::sin(phase);
    }

    Picture logo;
    DialogTemplate dialog;
    float phase = 0.0F;
};

// The test is skipped unless the variable is exactly "1". Values such as "true" or "yes" skip as
// well.
TEST(ToolkitPreview, ShowsASampleFrameUntilClosed) {
    const char* asked = std::getenv("LUMI_TOOLKIT_PREVIEW");
    if (asked == nullptr || std::string(asked) != "1")
        GTEST_SKIP() << "set LUMI_TOOLKIT_PREVIEW=1 to see the frame";
    std::string error;
    auto backends = createSdlBackends({}, error);
    ASSERT_NE(backends, nullptr) << error;
    SingleInstance instance;
    auto toolkit = createSdlToolkit(*backends, instance, error);
    ASSERT_NE(toolkit, nullptr) << error;
    // The toolkit is created before the claim. When this run is the second one, the test is
    // skipped and the running preview is left to come to the front.
    if (instance.claimSingleInstance("LumivexToolkitPreview") == InstanceRole::Second) {
        GTEST_SKIP() << "a preview runs already: it was asked to come to the front";
    }

    test::RecordingTarget target;
    // The actions capture toolkit and target by reference. This is valid because runMessageLoop
    // below returns only when this function's loop ends.
    target.actions[test::kExitCommand] = [&] { toolkit->postClose(); };
    target.actions[test::kRunCommand] = [&] { toolkit->setViewText("Run was chosen"); };
    // The box is asked from inside a command, and its answer is written into the view.
    target.actions[test::kAskCommand] = [&] {
        const MessageBoxAnswer answer = toolkit->messageBox("Visit the sample's web site?",
                                                            "Lumivex98", MessageBoxButtons::YesNo);
        toolkit->setViewText(answer == MessageBoxAnswer::Yes ? "Yes" : "No");
    };
    // A fresh SampleDialog is built for each About, so each opening starts at phase 0 with the
    // first list item selected.
    target.actions[test::kAboutCommand] = [&] {
        SampleDialog sample;
        const int32_t result = toolkit->runDialog(sample.dialog, sample);
        toolkit->setViewText("The dialog closed with " + std::to_string(result));
    };
    toolkit->setViewText("A sample frame");
    // The loop returns once the frame closes, for example after Exit posts a close.
    ASSERT_TRUE(toolkit->createFrame(test::sampleFrame(), target));
    toolkit->runMessageLoop();
}

}  // namespace
}  // namespace lv
