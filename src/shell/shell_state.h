#pragma once
// The menu window's own state: what start-up asks of the frame, the document, the addresses
// the Help menu opens, the chosen sound input, and the services the frame and its dialogs
// reach. All of it lives on the user-interface thread.
#include <cstdint>
#include <functional>
#include <string>

namespace lv {

class MainFrame;
class MediaNoticeTarget;
class Toolkit;

// The addresses the Help menu and the about box open.
struct Addresses {
    std::string productSite;  // "&Lumivex Web Site"
    std::string devSite;      // "&Dev Web Site" and the information dialog
    std::string authorMail;   // "&Email Orin": a mailto: address
    std::string userGuide;    // "Help!": the guide shipped with the program; empty: productSite
};

struct ShellState {
    // A file was named on the command line: the frame plays the CD and runs once it is made.
    // Written by runApplication; read and cleared by the frame's creation.
    bool autoRunPending = false;
    // --run: the frame runs once it is made, without the CD. Same writers.
    bool runAtStart = false;
    // The document: the CD's track listing when a file was named, else empty. Written by
    // runApplication.
    std::string trackList;
    // The capture device the next run records from (empty: the default one). Written at
    // start-up (the profile or --audio-device) and by the audio input dialog.
    std::string audioDevice;
    // Written by runApplication from the defaults and the profile's [Links].
    Addresses links;
    // Called before each run so the app can open the chosen sound input. Written by
    // runApplication from its options.
    std::function<void()> prepareRun;
    // The toolkit, for the whole of runApplication; null outside it. Written by runApplication.
    Toolkit* toolkit = nullptr;
    // The frame while it exists. Written by MainFrame's constructor and destructor.
    MainFrame* frame = nullptr;
    // Where a CD play sends its end-of-play notice: the frame's message queue. Written by
    // runApplication.
    MediaNoticeTarget* noticeTarget = nullptr;
    // The status the program ends with when a run's failure ends it (no memory for the
    // image palettes); 0 otherwise. Written by the Run command.
    int32_t exitCode = 0;
};

extern ShellState shell;

// Back to program start. resetProgramState() (app/program_reset.h) leaves the shell alone,
// so tests of the shell call this too.
void resetShellState();

}  // namespace lv
