#pragma once
// The menu window's modal dialogs. Each runs on the user-interface thread and returns when
// the user closed it.
#include <string>

namespace lv {

class CommandTarget;
class ModalDialogs;
class Profile;

// "Lumivex98 - Velto and Davozada": the greeting of an ordinary start, with a way to the
// development site at `devSite`.
void showInfoDialog(ModalDialogs& dialogs, const std::string& devSite);
// "About Lumivex98": the program, the machine's memory and free disk space, and a way to
// mail the author: its button hands the Email command to `frame`.
void showAboutBox(ModalDialogs& dialogs, CommandTarget& frame);
// "Lumivex98 Tip of the Day": one tip of Tips.Txt in the current folder at a time, going on
// where the last one left off (kept in `profile`).
void showTipOfTheDay(ModalDialogs& dialogs, Profile& profile);
// The sound input the next runs show: a capture device or the demo signal, kept in
// `profile`.
void showAudioInputDialog(ModalDialogs& dialogs, Profile& profile);

}  // namespace lv
