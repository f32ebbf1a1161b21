#pragma once
// The CD from the command line, until the menu window drives it: a drive or an image to use,
// playing it as the run's sound, and listing its tracks.
#include <optional>

#include "platform/messages.h"
#include "platform/sound_source.h"

namespace lv {

struct AppOptions;

// --list-cd-tracks: prints one line per track of the disc and returns the exit code.
int listCdTracks(const AppOptions& options);

// With a CD option given, sets up the CD as the main window's construction does and, with
// --play-cd, starts the disc and makes it the run's sound. Call once the platform is
// installed; the run hands the CD's end-of-play notices to onCdNotice. Returns an exit code
// when the program must end.
std::optional<int> startCd(const AppOptions& options);
// The main window's handling of an end-of-play notice.
void onCdNotice(const WindowMessage& message);
// Stops, rewinds and closes the CD as the main window's destruction does.
void finishCd();

// The menu window's CD: the drive (or the image of --cd-image), which the window opens and
// closes itself, played through the sound output and recorded for the runs that show it.
// Call once the platform is installed.
void prepareMenuCd(const AppOptions& options);
// The recording of what the disc plays while it plays; null when it does not.
SoundSource* playingCdCapture();
// Gives the menu's CD back; the window closed the device already.
void releaseMenuCd();

}  // namespace lv
