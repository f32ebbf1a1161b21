#pragma once
// The menu window's modal dialogs. Each runs on the user-interface thread and returns when
// the user closed it.
namespace lv {

class Toolkit;

// "Lumivex98 - Velto and Davozada": the greeting of an ordinary start, with a way to the
// development site.
void showInfoDialog(Toolkit& toolkit);
// "About Lumivex98": the program, the machine's memory and free disk space, and a way to
// mail the author (the frame's Email command).
void showAboutBox(Toolkit& toolkit);
// "Lumivex98 Tip of the Day": one tip of Tips.Txt in the current folder at a time, going on
// where the last one left off.
void showTipOfTheDay(Toolkit& toolkit);
// The sound input the next runs show: a capture device or the demo signal.
void showAudioInputDialog(Toolkit& toolkit);

}  // namespace lv
