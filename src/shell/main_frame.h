#pragma once
// The frame window's code: every command of its menu and tool bars with its update rule, the
// Help menu's tip item, and the window procedure that follows moves, activation and the CD's
// end-of-play notice, between runs and during them.
#include <functional>
#include <optional>

#include "platform/device3d.h"
#include "platform/frame_window.h"

namespace lv {

class MediaNoticeTarget;
class ModalDialogs;
class Profile;

class MainFrame : public CommandTarget {
  public:
    // Made before `window` creates the frame: with the CD controls on, opens the CD device (a
    // failure is shown and turns the controls off), and installs the window procedure that
    // runs hand their messages to. Its message boxes and dialogs show on `dialogs`, the tip
    // and the sound input choice are kept in `profile`, a CD play's end-of-play notice goes
    // to `noticeTarget` (null: none is sent), and `prepareRun` (may be empty) is called
    // before each run to open the chosen sound input. All of them must outlive the frame.
    MainFrame(FrameWindow& window, ModalDialogs& dialogs, Profile& profile,
              MediaNoticeTarget* noticeTarget, std::function<void()> prepareRun);
    // Stops, rewinds and closes the CD whatever the controls say, and takes the window
    // procedure away.
    ~MainFrame() override;
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    // Called once the toolkit made the window: holds the screen saver off and, for a start
    // that asked for it, posts "Play CD" (with the CD controls on) and "Run".
    void onCreated();

    CommandState commandState(CommandId id) override;
    void onCommand(CommandId id) override;
    void onInitMenu() override;
    void onMessage(const WindowMessage& message) override;

  private:
    void run();
    void reportRunOutcome();
    // Tells an open 3D screen what happened to the window; closes the program when it can
    // no longer show there.
    void followWindow(WindowChange change);

    FrameWindow& window_;
    ModalDialogs& dialogs_;
    Profile& profile_;
    MediaNoticeTarget* noticeTarget_;
    std::function<void()> prepareRun_;
    // The Help popup as last found or made by onInitMenu; none at first.
    std::optional<MenuPopup> helpPopup_;
};

// The update rule of a command given the current settings and CD state, and what it does.
// Commands nobody handles are disabled and keep the menu's initial check mark.
CommandState frameCommandState(CommandId id);
// Carries out a setting or CD command; false when `id` is neither. A CD play sends its
// end-of-play notice to `noticeTarget` (null: none).
bool runSettingOrCdCommand(CommandId id, MediaNoticeTarget* noticeTarget);

}  // namespace lv
