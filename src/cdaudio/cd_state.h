#pragma once
// The CD functions' own state.
#include <string>

namespace lv {

// Shows the text of a failed device opening to the user.
using CdErrorReporter = void (*)(const std::string& text);

struct CdState {
    // Where the failure of the device opening goes. Written by setCdErrorReporter() (the menu
    // window's session in runApplication, while it runs; tests); read by cdOpenDevice().
    CdErrorReporter reportOpenError = nullptr;
    // "command: device text" of the last command that failed, for diagnostics. Written by
    // cdSendCommand() and cdSendCommandNotify().
    std::string lastCommandError;
    // True while the program holds the CD audio device open and offers its controls. Written
    // by cdToggleControls() and cdOnMainWindowCreated() (and by tests and tools that start
    // with the controls off); read by the menu window and the app.
    bool controlsEnabled = true;
};

extern CdState cdState;

// The reporter used from program start: one line on stderr.
void printCdErrorLine(const std::string& text);
void setCdErrorReporter(CdErrorReporter reporter);
// Puts cdState back to program start, and the CD audio device back to closed on no drive.
void resetCdState();

}  // namespace lv
