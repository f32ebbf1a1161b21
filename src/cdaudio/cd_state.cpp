/*
 * Keeps the CD functions' state and the reporter of failed device openings, and resets both
 * together with the CD audio device.
 */
#include "cdaudio/cd_state.h"

#include <cstdio>

#include "cdaudio/cd_audio.h"

namespace lv {

CdState cdState{&printCdErrorLine, {}, true};

void printCdErrorLine(const std::string& text) {
    std::fprintf(stderr, "lumivex98: cannot open the CD audio device: %s\n", text.c_str());
}

void setCdErrorReporter(CdErrorReporter reporter) {
    // A null reporter restores the stderr line.
    cdState.reportOpenError = reporter != nullptr ? reporter : &printCdErrorLine;
}

void resetCdState() {
    cdState = CdState{&printCdErrorLine, {}, true};
    cdDevice().reset();
}

}  // namespace lv
