#include "cdaudio/cd_state.h"

#include <cstdio>

namespace lv {

CdState cdState{&printCdErrorLine, {}};

void printCdErrorLine(const std::string& text) {
    std::fprintf(stderr, "lumivex98: cannot open the CD audio device: %s\n", text.c_str());
}

void setCdErrorReporter(CdErrorReporter reporter) {
    cdState.reportOpenError = reporter != nullptr ? reporter : &printCdErrorLine;
}

void resetCdState() {
    cdState = CdState{&printCdErrorLine, {}};
}

}  // namespace lv
