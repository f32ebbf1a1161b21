#pragma once
// The CD functions' own state. The controls' on/off flag is a user setting (cd_settings.h).
#include <string>

namespace lv {

// Shows the text of a failed device opening to the user.
using CdErrorReporter = void (*)(const std::string& text);

struct CdState {
    // Where the failure of the device opening goes. Written by setCdErrorReporter() (the
    // program at start, tests); read by cdOpenDevice().
    CdErrorReporter reportOpenError = nullptr;
    // "command: device text" of the last command that failed, for diagnostics. Written by
    // cdSendCommand() and cdSendCommandNotify().
    std::string lastCommandError;
};

extern CdState cdState;

// The reporter used from program start: one line on stderr.
void printCdErrorLine(const std::string& text);
void setCdErrorReporter(CdErrorReporter reporter);
// Puts cdState back to program start.
void resetCdState();

}  // namespace lv
