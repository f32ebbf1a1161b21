#pragma once
// The CD from the command line, until the menu window drives it: a drive or an image to use,
// playing it as the run's sound, and listing its tracks.
#include <optional>

#include "platform/messages.h"

namespace lv {

struct AppOptions;

// --list-cd-tracks: prints one line per track of the disc and returns the exit code.
int listCdTracks(const AppOptions& options);

// With a CD option given, sets up the CD as the main window's construction does and, with
// --play-cd, starts the disc and makes it the run's sound. Call once the platform is
// installed; `procedure` is the main window's. Returns an exit code when the program must end.
std::optional<int> startCd(const AppOptions& options, WindowProcedure procedure);
// The main window's handling of an end-of-play notice.
void onCdNotice(const WindowMessage& message);
// Stops, rewinds and closes the CD as the main window's destruction does.
void finishCd();

}  // namespace lv
