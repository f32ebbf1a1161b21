#pragma once
// The menu window's own state: what start-up asks of the frame, the document, the addresses
// the Help menu opens, the chosen sound input and the status the program ends with. All of
// it lives on the user-interface thread.
#include <cstdint>
#include <string>

namespace lv {

// The addresses the Help menu and the about box open.
struct Addresses {
    std::string productSite;  // "&Lumivex Web Site"
    std::string devSite;      // "&Dev Web Site" and the information dialog
    std::string authorMail;   // "&Email Orin": a mailto: address
    std::string userGuide;    // "Help!": the guide shipped with the program; empty: productSite
};

struct ShellState {
    // A file was named on the command line (or --play-cd): the frame plays the CD and runs
    // once it is made. Set by runApplication; cleared by MainFrame::onCreated.
    bool autoRunPending = false;
    // --run: the frame runs once it is made, without the CD. Same writers.
    bool runAtStart = false;
    // The document: the CD's track listing when a file was named, else empty. Written by
    // runApplication once the frame is made.
    std::string trackList;
    // The capture device the next run records from (empty: the default one). Written at
    // start-up by applySavedAudioChoice (the profile or --audio-device) and by the audio
    // input dialog's choice (chooseCaptureDevice).
    std::string audioDevice;
    // Written by runApplication from the defaults and the profile's [Links].
    Addresses links;
    // The status the program ends with when a run's failure ends it (no memory for the
    // image palettes); 0 otherwise. Written by MainFrame's Run command.
    int32_t exitCode = 0;
};

extern ShellState shell;

// Back to program start. resetProgramState() (app/program_reset.h) leaves the shell alone,
// so tests of the shell call this too.
void resetShellState();

}  // namespace lv
