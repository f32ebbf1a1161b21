#pragma once
// Modal message boxes and dialogs over the menu window. A dialog is a template of controls
// plus the dialog's own code (a DialogHandler); the toolkit draws it and reports what the
// user did. Everything here runs on the user-interface thread.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/picture.h"

namespace lv {

enum class MessageBoxButtons : int32_t { Ok, OkCancel, YesNo };
enum class MessageBoxAnswer : int32_t { Ok, Cancel, Yes, No };

// What a message box answers when it is closed without a button: Cancel, No for a Yes/No
// box, and OK for a box that has only OK (there is nothing to cancel).
inline MessageBoxAnswer closedMessageBoxAnswer(MessageBoxButtons buttons) {
    switch (buttons) {
        case MessageBoxButtons::Ok:
            return MessageBoxAnswer::Ok;
        case MessageBoxButtons::OkCancel:
            return MessageBoxAnswer::Cancel;
        case MessageBoxButtons::YesNo:
            return MessageBoxAnswer::No;
    }
    return MessageBoxAnswer::Cancel;
}

// Dialog controls. Positions and sizes are in pixels from the dialog's top-left corner.
enum class ControlKind : int32_t {
    Label,          // static text
    TextBox,        // read-only, multi-line, bordered, scrolls down as needed
    Button,         // a push button: onCommand with its id
    DefaultButton,  // the button Enter presses
    CheckBox,       // `checked` holds its state; onCommand with its id when it changes
    Picture,        // draws `picture`
    List,           // `items` with `selected`; onCommand with its id when the selection changes
    LevelMeter,     // a bar filled to `level` (0 to 1)
    Line,           // a horizontal black line
};

struct DialogControl {
    int32_t id = 0;
    ControlKind kind = ControlKind::Label;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::vector<std::string> items;
    int32_t selected = -1;
    float level = 0.0F;
    const Picture* picture = nullptr;
    uint32_t background = 0;  // 0: the dialog's own; otherwise 0xAARRGGBB behind the control
};

// A dialog control from its place and text; the rest keeps its defaults.
inline DialogControl makeControl(int32_t id, ControlKind kind, int32_t x, int32_t y, int32_t width,
                                 int32_t height, std::string text = {}) {
    DialogControl control;
    control.id = id;
    control.kind = kind;
    control.x = x;
    control.y = y;
    control.width = width;
    control.height = height;
    control.text = std::move(text);
    return control;
}

constexpr int32_t kDialogOk = 1;      // the result of a dialog closed by its OK button
constexpr int32_t kDialogCancel = 2;  // the result of a dialog closed by Escape or its close box

struct DialogTemplate {
    std::string title;
    int32_t width = 0;   // client area, pixels
    int32_t height = 0;
    std::vector<DialogControl> controls;

    DialogControl* control(int32_t id) {
        for (DialogControl& c : controls) {
            if (c.id == id) return &c;
        }
        return nullptr;
    }
};

// The dialog's own code. The controls of the template are the dialog's data: the toolkit
// writes what the user changed into them before each call, and shows what the handler
// wrote into them after it.
class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    // Called once, before the dialog first shows.
    virtual void onInit(DialogTemplate& dialog) { (void)dialog; }
    // A button pressed, a box ticked or a list entry picked. Returns true to close the
    // dialog with this id as its result.
    virtual bool onCommand(DialogTemplate& dialog, int32_t id) = 0;
    // Called about 30 times a second while the dialog shows, for live controls.
    virtual void onTick(DialogTemplate& dialog) { (void)dialog; }
};

class ModalDialogs {
public:
    virtual ~ModalDialogs() = default;

    // A modal message box over the frame, or alone before there is one; called at any time
    // on the user-interface thread. Returns the button pressed; a box closed without a
    // button, or asked to close because the program ends, answers
    // closedMessageBoxAnswer(buttons).
    virtual MessageBoxAnswer messageBox(const std::string& text, const std::string& caption,
                                        MessageBoxButtons buttons) = 0;
    // Runs a modal dialog: handler.onInit, then the user's actions, until the handler closes
    // it or the user presses Escape or its close box (kDialogCancel, without a call to the
    // handler). Returns the closing id.
    virtual int32_t runDialog(DialogTemplate& dialog, DialogHandler& handler) = 0;
};

}  // namespace lv
