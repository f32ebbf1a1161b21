#pragma once
// The window toolkit: the menu window (frame, menu bar, tool bars, status bar), command
// routing with update handlers, modal dialogs with data exchange, message boxes, the splash
// window, the single-instance lookup and the profile. The shell describes everything as
// data and answers through a CommandTarget; a backend only draws it and reports what the
// user did. Everything here runs on the user-interface thread.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/messages.h"

namespace lv {

class Profile;

using CommandId = int32_t;
constexpr CommandId kNoCommand = 0;  // a separator in menus and tool bars

// One menu entry. "&" before a letter marks its mnemonic ("&&" is a plain "&"); an entry
// with the id kNoCommand is a separator.
struct MenuItem {
    std::string text;
    CommandId id = kNoCommand;
};

struct MenuPopup {
    std::string text;  // as shown in the bar; Alt with its mnemonic opens the popup
    std::vector<MenuItem> items;
};

struct MenuBar {
    std::vector<MenuPopup> popups;
};

// Tool bar icons: 16x15 pixels of 0xAARRGGBB, rows top to bottom.
constexpr int32_t kToolIconWidth = 16;
constexpr int32_t kToolIconHeight = 15;
using ToolIcon = std::array<uint32_t, kToolIconWidth * kToolIconHeight>;

struct ToolButton {
    CommandId id = kNoCommand;  // kNoCommand: a separator
    int32_t icon = -1;          // index into the bar's icons; -1 for a separator
};

enum class DockSide : int32_t { Top, Bottom, Left, Right };

struct ToolBar {
    std::string name;  // shown in its context menu
    std::vector<ToolButton> buttons;
    std::vector<ToolIcon> icons;
    DockSide side = DockSide::Top;  // where it starts; the user may move it from its context menu
};

enum class StatusIndicator : int32_t { CapsLock, NumLock, ScrollLock };

// The status-bar prompt and the tool tip of one command; either may be empty.
struct CommandText {
    CommandId id = kNoCommand;
    std::string prompt;
    std::string toolTip;
};

// Everything the frame window shows, in the order it is laid out.
struct FrameDescription {
    std::string windowClass;  // the name the single-instance lookup knows the program by
    std::string title;
    MenuBar menu;
    std::vector<ToolBar> toolBars;  // docked in this order, first nearest the menu bar
    std::vector<StatusIndicator> indicators;
    std::vector<CommandText> texts;
    std::string idlePrompt;  // the status-bar prompt when nothing is highlighted
};

// What an update handler says of a command.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

// A picture of 0xAARRGGBB pixels, rows top to bottom.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// The shell's side of the frame window.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // The update handler: called for every command shown in a popup when it opens, and for
    // every tool bar button when the window falls idle. Must not change anything.
    virtual CommandState commandState(CommandId id) = 0;
    // Called when the user chose an enabled item or button, or a posted command comes due.
    // May run a whole visualizer run, a dialog or a message box before it returns.
    virtual void onCommand(CommandId id) = 0;
    // Called each time the user opens a menu of the bar, before any popup is shown; the
    // target may change the bar (menuBar() below) and the change shows at once.
    virtual void onInitMenu() = 0;
    // The window procedure: every message for the frame window (moves, size changes,
    // activation, media notices, quit requests), between runs and during them.
    virtual void onMessage(const WindowMessage& message) = 0;
};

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

// The single-instance lookup's answer.
enum class InstanceRole : int32_t {
    First,   // no other copy runs: this one answers later starts from now on
    Second,  // another copy runs and was asked to restore and raise its window
    Alone,   // the lookup could not be made (no runtime folder...): run without it
};

class Toolkit {
public:
    virtual ~Toolkit() = default;

    // Called first at start-up. Looks for a running copy of the program; when there is one,
    // asks it to restore and raise its frame and returns Second. Otherwise this copy takes
    // the name and later lookups find it: a raise request then restores and raises the
    // frame from the message loop.
    virtual InstanceRole claimSingleInstance(const std::string& windowClass) = 0;

    // Shows the picture in a borderless window centred on the screen, painted before it
    // returns. Without a display it shows nothing and returns false.
    virtual bool showSplash(const Picture& picture) = 0;
    // Removes the splash window; nothing when none shows.
    virtual void hideSplash() = 0;

    // Creates and shows the frame window with its bars. False when it cannot be made
    // (no display, a bar that cannot be built); the program then ends. `target` must live
    // until the message loop returns.
    virtual bool createFrame(const FrameDescription& frame, CommandTarget& target) = 0;
    // The frame's menu bar as shown; CommandTarget::onInitMenu may change it.
    virtual MenuBar& menuBar() = 0;
    // The text the view draws at its top-left corner (empty: nothing).
    virtual void setViewText(const std::string& text) = 0;
    // Queues a command for the frame; the message loop runs queued commands in order.
    virtual void postCommand(CommandId id) = 0;
    // Asks the frame to close, as its close box does; the message loop then returns.
    virtual void postClose() = 0;
    // Runs the frame's message loop until the frame closes; the frame is gone afterwards.
    virtual void runMessageLoop() = 0;
    // Keeps the screen saver (and the display's power saving) off while the program runs,
    // or lets it start again.
    virtual void holdOffScreenSaver(bool hold) = 0;

    // A modal message box over the frame (or alone, before there is one). Returns the
    // button pressed; closing the box answers closedMessageBoxAnswer(buttons).
    virtual MessageBoxAnswer messageBox(const std::string& text, const std::string& caption,
                                        MessageBoxButtons buttons) = 0;
    // Runs a modal dialog until the handler closes it or the user presses Escape or its
    // close box (kDialogCancel, without a call to the handler). Returns the closing id.
    virtual int32_t runDialog(DialogTemplate& dialog, DialogHandler& handler) = 0;

    // The program's profile, loaded before the toolkit is handed to the shell.
    virtual Profile& profile() = 0;
};

}  // namespace lv
