#pragma once
// The menu window's frame: made from its description, it routes the user's choices to a
// CommandTarget and runs the message loop that the program lives in between runs.
// Everything here runs on the user-interface thread.
#include <string>

#include "platform/frame_description.h"
#include "platform/messages.h"

namespace lv {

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
    // target may change the bar (FrameWindow::menuBar()) and the change shows at once.
    virtual void onInitMenu() = 0;
    // The window procedure: every message for the frame window (moves, size changes,
    // activation, media notices, quit requests), between runs and during them.
    virtual void onMessage(const WindowMessage& message) = 0;
};

class FrameWindow {
public:
    virtual ~FrameWindow() = default;

    // Called once at start-up, after the splash. Creates and shows the frame window with its
    // bars. False when it cannot be made (no display, a bar that cannot be built, a frame
    // already made); the program then ends. `target` must live until the message loop
    // returns.
    virtual bool createFrame(const FrameDescription& frame, CommandTarget& target) = 0;
    // The frame's menu bar as shown; CommandTarget::onInitMenu may change it. Before the
    // frame is made (and after it closed) an empty bar whose changes show nowhere.
    virtual MenuBar& menuBar() = 0;
    // The text the view draws at its top-left corner (empty: nothing). May be called before
    // the frame is made; the frame then shows it from the start.
    virtual void setViewText(const std::string& text) = 0;
    // A note the status bar shows while no command is highlighted, in place of the idle
    // prompt; empty: the idle prompt again. May be called before the frame is made.
    virtual void setStatusNote(const std::string& text) = 0;
    // Queues a command for the frame; the message loop runs queued commands in order, after
    // the messages waiting before them. Commands still queued when the frame closes are
    // dropped.
    virtual void postCommand(CommandId id) = 0;
    // Asks the frame to close, as its close box does; the message loop hands the target a
    // Quit message and returns.
    virtual void postClose() = 0;
    // Runs the frame's message loop until the frame closes; the frame is gone afterwards.
    // Returns at once when no frame was made.
    virtual void runMessageLoop() = 0;
    // Keeps the screen saver (and the display's power saving) off (true), as for a run, or
    // lets it start again (false), as while the menu waits. Cannot fail in a way the program
    // could act on.
    virtual void holdOffScreenSaver(bool hold) = 0;
};

}  // namespace lv
