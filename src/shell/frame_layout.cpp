/*
 * Builds the description the toolkit makes the menu window from: its title, menu bar, three
 * top-docked tool bars, lock-key indicators and the texts shown for each command. Tool buttons
 * name their picture by index into artwork's icon lists. The menu's initial check marks are kept
 * here too, and frameCommandState falls back on them for commands without a rule.
 */
#include "shell/frame_layout.h"

#include <filesystem>

#include "shell/addresses.h"
#include "shell/artwork.h"
#include "shell/commands.h"

namespace lv {

namespace {

// This text follows the document's name in the window title.
constexpr const char* kAppTitle = "velto";
constexpr const char* kUntitled = "Untitled";

MenuItem separator() {
    // A value-initialised item, with no text and no command, stands for a separator.
    return {};
}

MenuBar menuBar() {
    MenuBar bar;
    // The Help popup uses the shared kHelpPopupText, the same text commands.h pairs with the tip
    // of the day item added when a menu opens.
    bar.popups = {
        {"File", {{"&Run Lumivex98", kCmdRun}, separator(), {"E&xit", kCmdExit}}},
        {"CD Controls",
         {{"Control CD", kCmdControlCd},
          separator(),
          {"Play CD", kCmdPlayCd},
          {"Stop CD", kCmdStopCd},
          {"Pause CD", kCmdPauseCd},
          {"Eject CD", kCmdEjectCd}}},
        {"Options",
         {{"Old Flames", kCmdOldFlames},
          {"Text On Screen", kCmdTextOnScreen},
          {"Demo Mode", kCmdDemoMode},
          separator(),
          {"30fps", kCmd30fps},
          {"60fps", kCmd60fps},
          separator(),
          {"Audio &Input...", kCmdAudioInput}}},
        {"Display Modes",
         {{"&No Video", kCmdNoVideo},
          separator(),
          {"320x200", kCmdVideo320},
          {"640x480", kCmdVideo640},
          {"800x600", kCmdVideo800}}},
        {"Lumivex98 Size",
         {{"&Locked", kCmdLocked},
          separator(),
          {"&320x200", kCmdSize320},
          {"&640x480", kCmdSize640},
          {"&800x600", kCmdSize800}}},
        {"3DFX", {{"&3dfx", kCmdUse3d}}},
        {kHelpPopupText,
         {{"Help!", kCmdHelp},
          {"&About velto...", kCmdAbout},
          separator(),
          {"&Lumivex Web Site", kCmdWebSite},
          {"&Dev Web Site", kCmdDevWebSite},
          separator(),
          {"&Email Orin", kCmdEmail}}},
    };
    return bar;
}

ToolButton button(CommandId id, int32_t icon) {
    // The icon number indexes that tool bar's own icon list, in the order artwork.h gives.
    return {id, icon};
}
ToolButton gap() {
    // A default button with no command is the space between groups. Gaps take no icon, so About,
    // which comes after the Links bar's gap, uses icon 3.
    return {};
}

std::vector<ToolBar> toolBars() {
    // The CD bar puts Stop before Play to match cdToolBarIcons, so each index lands on its
    // picture.
    return {
        {"Main",
         {button(kCmdRun, 0), gap(), button(kCmdNoVideo, 1), button(kCmdLocked, 2),
          button(kCmdUse3d, 3), gap(), button(kCmdDemoMode, 4)},
         mainToolBarIcons(),
         DockSide::Top},
        {"CD",
         {button(kCmdControlCd, 0), button(kCmdStopCd, 1), button(kCmdPlayCd, 2),
          button(kCmdPauseCd, 3), button(kCmdEjectCd, 4)},
         cdToolBarIcons(),
         DockSide::Top},
        {"Links",
         {button(kCmdEmail, 0), button(kCmdWebSite, 1), button(kCmdDevWebSite, 2), gap(),
          button(kCmdAbout, 3)},
         linksToolBarIcons(),
         DockSide::Top},
    };
}

std::vector<CommandText> commandTexts(const Addresses& links) {
    // This text is shared by the three screen-size and three buffer-size commands.
    const std::string screenSize = "Set the screen size";
    const std::string bufferSize = "Set Lumivex98 size";
    // Each command gets two texts. The Email text carries the author's address from links, so the
    // list is built at run time.
    return {
        {kCmdRun, "Run Lumivex98 with the current settings", "Run Lumivex"},
        {kCmdOldFlames, "Enable Old Flame functions", "Enable old flame functions"},
        {kCmdEmail, "Send Email to Orin (The Author)  " + mailAddressOf(links.authorMail),
         "Send Email to Orin"},
        {kCmdWebSite, "Go to the Lumivex WWW site", "Visit the Lumivex web site"},
        {kCmdNoVideo, "Disable video (for debugging)", "Disable video (for debugging)"},
        {kCmdVideo640, screenSize, "Set screen size"},
        {kCmdVideo320, screenSize, "Set screen size"},
        {kCmdVideo800, screenSize, "Set screen size"},
        {kCmdLocked, "Lock buffer to screen size", "Lock Lumivex98 to screen size"},
        {kCmdSize320, bufferSize, bufferSize},
        {kCmdSize640, bufferSize, bufferSize},
        {kCmdSize800, bufferSize, bufferSize},
        {kCmdTextOnScreen, "Show Framerate in top left corner of screen", "Show Frame rate"},
        {kCmdDevWebSite, "Go to Lumivex98 development web site", "Visit the Lumivex Dev Web site"},
        {kCmdPlayCd, "Play the CD", "Play the CD"},
        {kCmdStopCd, "Stop the CD", "Stop the CD"},
        {kCmdPauseCd, "Pause the CD", "Pause the CD"},
        {kCmdEjectCd, "Eject the CD", "Eject the CD"},
        {kCmdControlCd, "Enables or Disables internal CD Controls", "Enable/Disable CD controls"},
        {kCmdUse3d, "Enable the 3dfx card", "Use the 3dfx for cool things!"},
        {kCmd30fps, "Try to run Lumivex at 30fps", "Run at 30fps"},
        {kCmd60fps, "Try to run Lumivex at 60fps", "Run at 60fps"},
        {kCmdDemoMode, "Demo Mode - No Audio", "Run in Demo mode (No audio needed!)"},
        {kCmdAbout, "Display program information, version number and copyright", "About Lumivex98"},
        {kCmdExit, "Quit Lumivex98", "Exit"},
        {kCmdHelp, "Lumivex Help/nCan't figure out whats going on, this probably won't help !", ""},
        {kCmdTipOfTheDay, "Displays a Tip of the Day.", ""},
        {kCmdAudioInput, "Choose the sound to show", "Choose the sound input"},
    };
}

}  // namespace

std::string windowTitle(const std::string& documentPath) {
    // An empty path, or one whose last part is empty (such as a trailing slash), gives Untitled,
    // while /music/song.wav gives "song.wav - velto".
    const std::string name =
        documentPath.empty() ? kUntitled : std::filesystem::path(documentPath).filename().string();
    return (name.empty() ? kUntitled : name) + " - " + kAppTitle;
}

FrameDescription frameDescription(const Addresses& links, const std::string& documentPath) {
    FrameDescription frame;
    frame.windowClass = kWindowClass;
    frame.title = windowTitle(documentPath);
    frame.menu = menuBar();
    frame.toolBars = toolBars();
    // Only the three lock keys are shown, and kIdlePrompt is the status bar's idle text.
    frame.indicators = {StatusIndicator::CapsLock, StatusIndicator::NumLock,
                        StatusIndicator::ScrollLock};
    frame.texts = commandTexts(links);
    frame.idlePrompt = kIdlePrompt;
    return frame;
}

bool checkedInMenuResource(CommandId id) {
    // These are the four items the menu starts checked. frameCommandState uses this only for plain
    // and unhandled commands, so only Old Flames shows its mark from here. Control CD, Video640
    // and Locked take theirs from the CD state and the settings.
    return id == kCmdControlCd || id == kCmdOldFlames || id == kCmdVideo640 || id == kCmdLocked;
}

}  // namespace lv
