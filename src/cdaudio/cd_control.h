#pragma once
// The CD controls of the main window: its five commands, when each is enabled, the repeat at
// the end of the disc, and the device's opening and closing with the window.
#include <cstdint>

namespace lv {

class MediaNoticeTarget;

// Command ids of the CD controls.
enum CdCommandId : int32_t {
    kCdCommandPlay = 32793,
    kCdCommandStop = 32794,
    kCdCommandPause = 32795,
    kCdCommandEject = 32796,
    kCdCommandControl = 32798,
};

struct CdCommandUi {
    bool enabled = false;
    bool checked = false;
};

// Whether a CD command is enabled now, and whether it carries a check mark. With the controls
// off only "Control CD" is enabled and the device is not asked; otherwise the device's mode
// is asked afresh. Unknown ids are disabled.
CdCommandUi cdCommandUi(int32_t commandId);
// Carries out a CD command; `window` receives the end-of-play notice of a play.
void cdRunCommand(int32_t commandId, MediaNoticeTarget* window);
// "Control CD": closes the device and turns the controls off, or opens it and turns them on
// when that works.
void cdToggleControls();

// The main window was built: with the controls on, opens the device; the controls stay on
// only when that works.
void cdOnMainWindowCreated();
// The main window goes away: stops, rewinds and closes, whatever the controls say.
void cdOnMainWindowDestroyed();
// The main window got an end-of-play notice with this code: a play that reached the end of
// the disc starts again from the start, its notice going to `window` again.
void cdOnMediaNotice(int32_t code, MediaNoticeTarget* window);

}  // namespace lv
