#pragma once
// The menu window's program: one copy per user, the splash, the display library's version
// check, the frame, the start-up dialogs and the message loop.
#include <functional>
#include <string>

namespace lv {

class FrameWindow;
class InstanceClaim;
class ModalDialogs;
class Profile;
class SplashScreen;

// The parts of the toolkit the menu window runs on, made by the caller; all of them live
// until runApplication returns.
struct ShellParts {
    InstanceClaim& instance;  // the single-instance claim, made first
    SplashScreen& splash;     // the splash second
    FrameWindow& frame;       // the frame and its message loop
    ModalDialogs& dialogs;    // message boxes and dialogs, before the frame and over it
    Profile& profile;         // loaded; saved when the frame closed
};

struct ShellOptions {
    std::string file;           // a file named on the command line: play the CD and run at once
    bool run = false;           // --run: run at once, without the CD
    bool playCd = false;        // --play-cd: play the CD and run at once, as for a file
    std::string audioDevice;    // --audio-device: wins over the profile's choice
    bool demo = false;          // --demo: wins over the profile's choice
    std::string gain;           // --gain: wins over the profile's input gain
    std::string userGuidePath;  // the guide "Help!" opens; empty: the product's web site
    // The machine has no CD drive and no disc image was named: the CD controls start off,
    // with a note in the status bar instead of the CD's error box.
    bool noCdDrive = false;
    // Called before each run, to open the sound input the user chose (shell.audioDevice,
    // settings.demoMode). May be empty.
    std::function<void()> prepareRun;
};

// Runs the program on `parts`, with the platform installed and the data folder current.
// Returns the exit status: 0 when the frame closed, or a second copy handed over, or the
// user cancelled at the version warning; 1 when the frame could not be made; the run's
// status when a run's failure ended the program. Saves the profile when the frame closed; a
// profile that cannot be saved is named on stderr and in a message box.
int runApplication(const ShellParts& parts, const ShellOptions& options);

}  // namespace lv
