/*
 * Plays the user's side of the frame window and its dialogs from a script, with no screen.
 * createFrame stores the target. runMessageLoop then delivers waiting window messages, then posted
 * commands, then queued idle steps, until none are left or a close is requested, and finally
 * clears its queues. Dialogs take queued action lists by title, message boxes take queued answers
 * in order, and each visible step is appended to events_ as a text log.
 */
#include "platform/headless/headless_toolkit.h"

#include <utility>

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/platform.h"

namespace lv {

void HeadlessToolkit::queueCommand(CommandId id) {
    // A queued command is checked against commandState before it runs, so a disabled one is
    // refused as a click on it would be.
    idle_.push_back({id, nullptr});
}

void HeadlessToolkit::queueIdle(std::function<void()> action) {
    idle_.push_back({kNoCommand, std::move(action)});
}

void HeadlessToolkit::queueDialog(const std::string& title, std::vector<DialogAction> actions) {
    // Each title keeps its own queue: the first dialog with that title takes the first list, the
    // next one the second.
    dialogScripts_[title].push_back(std::move(actions));
}

uint32_t HeadlessToolkit::now() const {
    // With no clock installed, every time stamp reads 0.
    return platform().clock != nullptr ? platform().clock->nowMs() : 0;
}

InstanceRole HeadlessToolkit::claimSingleInstance(const std::string& name) {
    askedClass_ = name;
    return role_;
}

bool HeadlessToolkit::showSplash(const Picture& picture) {
    // With splashes hidden, the splash is neither stored nor logged, and the caller is told it was
    // not shown.
    if (hideSplashes_) return false;
    splash_ = picture;
    splashShownAt_ = now();
    events_.emplace_back("splash");
    return true;
}

void HeadlessToolkit::hideSplash() {
    splashHiddenAt_ = now();
    events_.emplace_back("hide splash");
}

bool HeadlessToolkit::createFrame(const FrameDescription& frame, CommandTarget& target) {
    if (failFrame_) return false;
    frame_ = frame;
    menuBar_ = frame.menu;
    target_ = &target;
    frameCreated_ = true;
    events_.emplace_back("frame");
    return true;
}

std::vector<PopupItemState> HeadlessToolkit::openPopup(const std::string& popupText) {
    std::vector<PopupItemState> items;
    if (target_ == nullptr) return items;
    // onInitMenu runs first, as when the user opens a menu. An unknown popup text yields an empty
    // list, and items with no command keep an empty state.
    target_->onInitMenu();
    for (const MenuPopup& popup : menuBar_.popups) {
        if (popup.text != popupText) continue;
        for (const MenuItem& item : popup.items) {
            PopupItemState state{item.text, item.id, {}};
            if (item.id != kNoCommand) state.state = target_->commandState(item.id);
            items.push_back(state);
        }
        break;
    }
    return items;
}

bool HeadlessToolkit::pumpMessages() {
    WindowMessages* messages = platform().messages;
    if (messages == nullptr || target_ == nullptr) return false;
    bool any = false;
    WindowMessage message;
    // Returns true when any message was handled, so the loop checks messages again before a posted
    // command runs.
    while (messages->peek(message)) {
        target_->onMessage(message);
        any = true;
    }
    return any;
}

void HeadlessToolkit::runIdleStep(const IdleStep& step) {
    if (step.action) {
        step.action();
        return;
    }
    if (!target_->commandState(step.command).enabled) {
        events_.push_back("refused " + std::to_string(step.command));
        return;
    }
    events_.push_back("command " + std::to_string(step.command));
    target_->onCommand(step.command);
}

// Messages first, then posted commands, then the script; when all are done the user closes
// the frame.
void HeadlessToolkit::runMessageLoop() {
    if (target_ == nullptr) return;
    while (!closeRequested_) {
        // Messages always come first. After any message the loop starts over, so a command posted
        // from a message handler runs only once no messages wait.
        if (pumpMessages()) continue;
        if (!posted_.empty()) {
            const CommandId id = posted_.front();
            posted_.pop_front();
            events_.push_back("command " + std::to_string(id));
            target_->onCommand(id);
            continue;
        }
        // Running out of script ends the loop as if the user had closed the frame.
        if (idle_.empty()) break;
        const IdleStep step = std::move(idle_.front());
        idle_.pop_front();
        runIdleStep(step);
    }
    events_.emplace_back("close");
    // Resetting here means a later frame starts with no close pending and no leftover commands.
    // Clearing target_ makes a second loop return at once.
    closeRequested_ = false;
    posted_.clear();
    idle_.clear();
    target_ = nullptr;
}

MessageBoxAnswer HeadlessToolkit::messageBox(const std::string& text, const std::string& caption,
                                             MessageBoxButtons buttons) {
    // Without a queued answer, the box answers as if it were closed with its buttons.
    MessageBoxAnswer answer = closedMessageBoxAnswer(buttons);
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    messageBoxes_.push_back({text, caption, buttons, answer});
    events_.emplace_back("message box");
    return answer;
}

bool HeadlessToolkit::act(DialogTemplate& dialog, DialogHandler& handler,
                          const DialogAction& action, int32_t& result) {
    using Kind = DialogAction::Kind;
    if (action.kind == Kind::Escape) {
        result = kDialogCancel;
        return true;
    }
    if (action.kind == Kind::Wait) {
        // A Wait of n calls onTick n times and keeps the dialog open.
        for (int32_t i = 0; i < action.value; ++i) handler.onTick(dialog);
        return false;
    }
    DialogControl* control = dialog.control(action.control);
    // An action on a missing or disabled control is logged as refused and changes nothing.
    if (control == nullptr || !control->enabled) {
        events_.push_back("refused " + std::to_string(action.control));
        return false;
    }
    if (action.kind == Kind::Tick || action.kind == Kind::Untick)
        control->checked = action.kind == Kind::Tick;
    if (action.kind == Kind::Pick) control->selected = action.value;
    // The dialog closes, with the control's id as its result, only when the handler's onCommand
    // returns true.
    if (!handler.onCommand(dialog, action.control)) return false;
    result = action.control;
    return true;
}

int32_t HeadlessToolkit::runDialog(DialogTemplate& dialog, DialogHandler& handler) {
    handler.onInit(dialog);
    events_.push_back("dialog " + dialog.title);
    std::vector<DialogAction> actions;
    auto script = dialogScripts_.find(dialog.title);
    if (script != dialogScripts_.end() && !script->second.empty()) {
        actions = std::move(script->second.front());
        script->second.pop_front();
    }
    // The record holds a snapshot from before any action and one after each action. If the script
    // ends without closing the dialog, the result stays kDialogCancel.
    DialogRecord record{dialog.title, {dialog}, kDialogCancel};
    for (const DialogAction& action : actions) {
        int32_t result = kDialogCancel;
        const bool closed = act(dialog, handler, action, result);
        record.snapshots.push_back(dialog);
        if (closed) {
            record.result = result;
            break;
        }
    }
    dialogs_.push_back(std::move(record));
    return dialogs_.back().result;
}

}  // namespace lv
