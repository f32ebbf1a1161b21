#pragma once
// Every part of the menu window's toolkit with no display: the single-instance claim, the
// splash, the frame and the modal boxes. What the user does is a script: commands chosen when
// the message loop falls idle (the frame closes when they run out), actions for each dialog,
// answers for the message boxes. What the program shows is recorded: the splash, the frame,
// each message box and each dialog with snapshots of its controls, the view's text and the
// screen saver. Tests open popups to read what the update handlers say.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/frame_window.h"
#include "platform/instance_claim.h"
#include "platform/modal_dialogs.h"
#include "platform/splash_screen.h"

namespace lv {

// One thing the user does in a dialog.
struct DialogAction {
    enum class Kind : int32_t { Press, Tick, Untick, Pick, Wait, Escape };
    Kind kind = Kind::Escape;
    int32_t control = 0;  // Press, Tick, Untick, Pick
    int32_t value = 0;    // Pick: the list entry; Wait: how many ticks pass

    static DialogAction press(int32_t id) { return {Kind::Press, id, 0}; }
    static DialogAction tick(int32_t id) { return {Kind::Tick, id, 0}; }
    static DialogAction untick(int32_t id) { return {Kind::Untick, id, 0}; }
    static DialogAction pick(int32_t id, int32_t entry) { return {Kind::Pick, id, entry}; }
    static DialogAction wait(int32_t ticks) { return {Kind::Wait, 0, ticks}; }
    static DialogAction escape() { return {Kind::Escape, 0, 0}; }
};

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxAnswer answer = MessageBoxAnswer::Ok;
};

struct DialogRecord {
    std::string title;                      // as the dialog named itself in onInit
    std::vector<DialogTemplate> snapshots;  // after onInit, then after each action
    int32_t result = kDialogCancel;
};

// An item of a popup as its update handler left it; separators have the id kNoCommand.
struct PopupItemState {
    std::string text;
    CommandId id = kNoCommand;
    CommandState state;
};

class HeadlessToolkit : public InstanceClaim,
                        public SplashScreen,
                        public FrameWindow,
                        public ModalDialogs {
  public:
    // --- The script ---

    // What claimSingleInstance answers (First unless set).
    void setInstanceRole(InstanceRole role) { role_ = role; }
    // Without a display the splash cannot show: showSplash returns false.
    void hideSplashes(bool hide = true) { hideSplashes_ = hide; }
    // Makes createFrame fail.
    void failFrameCreation(bool fail = true) { failFrame_ = fail; }
    // A command the user chooses once the loop is idle, after those queued before. A command
    // whose update handler says it is disabled is not sent (the user cannot choose it). What
    // is left of the script when the frame closes is dropped with it.
    void queueCommand(CommandId id);
    // Something that happens once the loop is idle, in turn with the queued commands (the
    // clock moving on, a message arriving...).
    void queueIdle(std::function<void()> action);
    // Actions for the next dialog that names itself `title`; once they run out it is closed
    // with Escape.
    void queueDialog(const std::string& title, std::vector<DialogAction> actions);
    // The answer to the next message box. Without one: Ok for an OK box, else Cancel or No.
    void queueAnswer(MessageBoxAnswer answer) { answers_.push_back(answer); }

    // --- What was shown ---

    // "splash", "hide splash", "frame", "message box", "dialog TITLE", "command ID",
    // "refused ID" (a disabled command or control), "close", in order.
    const std::vector<std::string>& events() const { return events_; }
    const std::vector<MessageBoxRecord>& messageBoxes() const { return messageBoxes_; }
    const std::vector<DialogRecord>& dialogs() const { return dialogs_; }
    // The splash picture last shown, and the clock's time when it showed and went.
    const Picture& splash() const { return splash_; }
    uint32_t splashShownAtMs() const { return splashShownAt_; }
    uint32_t splashHiddenAtMs() const { return splashHiddenAt_; }
    const std::string& askedWindowClass() const { return askedClass_; }
    // True once createFrame succeeded, also after the frame closed.
    bool frameCreated() const { return frameCreated_; }
    const FrameDescription& frame() const { return frame_; }
    const std::string& viewText() const { return viewText_; }
    const std::string& statusNote() const { return statusNote_; }
    bool screenSaverHeld() const { return screenSaverHeld_; }
    // Opens the popup of the menu bar with this text as the user would: the frame's
    // onInitMenu, then the update handler of each item. Empty when there is no such popup.
    std::vector<PopupItemState> openPopup(const std::string& popupText);

    // --- InstanceClaim ---
    InstanceRole claimSingleInstance(const std::string& name) override;
    // No later copy ever asks: false.
    bool takeRaiseRequest() override { return false; }
    // --- SplashScreen ---
    bool showSplash(const Picture& picture) override;
    void hideSplash() override;
    // --- FrameWindow ---
    bool createFrame(const FrameDescription& frame, CommandTarget& target) override;
    MenuBar& menuBar() override { return menuBar_; }
    void setViewText(const std::string& text) override { viewText_ = text; }
    void setStatusNote(const std::string& text) override { statusNote_ = text; }
    void postCommand(CommandId id) override { posted_.push_back(id); }
    void postClose() override { closeRequested_ = true; }
    void runMessageLoop() override;
    void holdOffScreenSaver(bool hold) override { screenSaverHeld_ = hold; }
    // --- ModalDialogs ---
    MessageBoxAnswer messageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons) override;
    int32_t runDialog(DialogTemplate& dialog, DialogHandler& handler) override;

  private:
    struct IdleStep {
        CommandId command = kNoCommand;
        std::function<void()> action;
    };
    // Hands every waiting message of the platform's queue to the frame; true when there was one.
    bool pumpMessages();
    void runIdleStep(const IdleStep& step);
    // Carries out one action; true when it closed the dialog with `result`.
    bool act(DialogTemplate& dialog, DialogHandler& handler, const DialogAction& action,
             int32_t& result);
    uint32_t now() const;

    InstanceRole role_ = InstanceRole::First;
    bool failFrame_ = false;
    bool hideSplashes_ = false;
    std::deque<IdleStep> idle_;
    std::map<std::string, std::deque<std::vector<DialogAction>>> dialogScripts_;
    std::deque<MessageBoxAnswer> answers_;

    std::vector<std::string> events_;
    std::vector<MessageBoxRecord> messageBoxes_;
    std::vector<DialogRecord> dialogs_;
    Picture splash_;
    uint32_t splashShownAt_ = 0;
    uint32_t splashHiddenAt_ = 0;
    std::string askedClass_;
    FrameDescription frame_;
    MenuBar menuBar_;
    CommandTarget* target_ = nullptr;
    bool frameCreated_ = false;
    std::string viewText_;
    std::string statusNote_;
    bool screenSaverHeld_ = false;
    std::deque<CommandId> posted_;
    bool closeRequested_ = false;
};

}  // namespace lv
