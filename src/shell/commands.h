#pragma once
// The menu window's command ids. The CD commands are cdaudio/cd_control.h's.
#include "cdaudio/cd_control.h"
#include "platform/frame_description.h"

namespace lv {

enum ShellCommand : CommandId {
    kCmdTipOfTheDay = 112,
    kCmdOpenDocument = 57601,  // the toolkit's own "open": does nothing here
    kCmdAbout = 57664,
    kCmdExit = 57665,
    kCmdHelp = 57670,

    kCmdRun = 32772,
    kCmdOldFlames = 32774,
    kCmdEmail = 32775,
    kCmdWebSite = 32776,
    kCmdNoVideo = 32777,
    kCmdVideo640 = 32778,
    kCmdVideo320 = 32779,
    kCmdLocked = 32780,
    kCmdSize320 = 32781,
    kCmdSize640 = 32782,
    kCmdSize800 = 32783,
    kCmdVideo800 = 32784,
    kCmdTextOnScreen = 32788,
    kCmdDevWebSite = 32789,
    kCmdUse3d = 32808,
    kCmd30fps = 32813,
    kCmd60fps = 32814,
    kCmdDemoMode = 32816,
    kCmdAudioInput = 32830,

    kCmdPlayCd = kCdCommandPlay,
    kCmdStopCd = kCdCommandStop,
    kCmdPauseCd = kCdCommandPause,
    kCmdEjectCd = kCdCommandEject,
    kCmdControlCd = kCdCommandControl,
};

// The Help popup's first item, put there when a menu opens.
constexpr const char* kTipOfTheDayItem = "Ti&p of the Day...";
constexpr const char* kHelpPopupText = "&Help";

// The caption of the menu window's message boxes.
constexpr const char* kMessageCaption = "Lumivex98";

}  // namespace lv
