// The frame's setting and CD commands as a table: what each stores, and when its item is
// enabled and checked.
#include <algorithm>
#include <iterator>

#include "cdaudio/cd_control.h"
#include "core/settings.h"
#include "shell/commands.h"
#include "shell/frame_layout.h"
#include "shell/main_frame.h"
#include "shell/shell_state.h"

namespace lv {

namespace {

using Member = int32_t VisualizerSettings::*;

constexpr int32_t kToggle = -1;

// A setting command: stores `value` in `member` (or toggles it between 0 and 1), is checked
// while the member holds that value (or is set), and is enabled unless `disabledWhenSet`
// is set.
struct SettingRule {
    CommandId id;
    Member member;
    int32_t value;
    Member disabledWhenSet;
};

constexpr SettingRule kSettingRules[] = {
    {kCmdTextOnScreen, &VisualizerSettings::textOnScreen, kToggle, nullptr},
    {kCmdDemoMode, &VisualizerSettings::demoMode, kToggle, nullptr},
    {kCmd30fps, &VisualizerSettings::frameRateLimit, 33, nullptr},
    {kCmd60fps, &VisualizerSettings::frameRateLimit, 16, nullptr},
    {kCmdNoVideo, &VisualizerSettings::noVideo, kToggle, nullptr},
    {kCmdVideo320, &VisualizerSettings::videoMode, 320, &VisualizerSettings::noVideo},
    {kCmdVideo640, &VisualizerSettings::videoMode, 640, &VisualizerSettings::noVideo},
    {kCmdVideo800, &VisualizerSettings::videoMode, 800, &VisualizerSettings::noVideo},
    {kCmdLocked, &VisualizerSettings::lockBufferToScreen, kToggle, nullptr},
    {kCmdSize320, &VisualizerSettings::bufferSize, 320, &VisualizerSettings::lockBufferToScreen},
    {kCmdSize640, &VisualizerSettings::bufferSize, 640, &VisualizerSettings::lockBufferToScreen},
    {kCmdSize800, &VisualizerSettings::bufferSize, 800, &VisualizerSettings::lockBufferToScreen},
    {kCmdUse3d, &VisualizerSettings::use3dRenderer, kToggle, nullptr},
};

// Commands with a handler of their own and no update rule: always enabled.
constexpr CommandId kPlainCommands[] = {
    kCmdRun,        kCmdExit,  kCmdHelp,        kCmdAbout,      kCmdWebSite,
    kCmdDevWebSite, kCmdEmail, kCmdTipOfTheDay, kCmdAudioInput, kCmdOpenDocument,
};

constexpr CommandId kCdCommands[] = {kCmdControlCd, kCmdPlayCd, kCmdStopCd, kCmdPauseCd,
                                     kCmdEjectCd};

template <typename Range>
bool contains(const Range& range, CommandId id) {
    return std::find(std::begin(range), std::end(range), id) != std::end(range);
}

const SettingRule* settingRule(CommandId id) {
    for (const SettingRule& rule : kSettingRules) {
        if (rule.id == id) return &rule;
    }
    return nullptr;
}

CommandState settingState(const SettingRule& rule) {
    const int32_t current = settings.*rule.member;
    CommandState state;
    state.checked = rule.value == kToggle ? current != 0 : current == rule.value;
    state.enabled = rule.disabledWhenSet == nullptr || settings.*rule.disabledWhenSet == 0;
    return state;
}

void applySetting(const SettingRule& rule) {
    int32_t& current = settings.*rule.member;
    current = rule.value == kToggle ? (current == 0 ? 1 : 0) : rule.value;
}

}  // namespace

CommandState frameCommandState(CommandId id) {
    if (const SettingRule* rule = settingRule(id)) return settingState(*rule);
    if (contains(kCdCommands, id)) {
        const CdCommandUi ui = cdCommandUi(id);
        return {ui.enabled, ui.checked};
    }
    if (contains(kPlainCommands, id)) return {true, checkedInMenuResource(id)};
    // No handler ("Old Flames"): greyed, with whatever mark the menu was made with.
    return {false, checkedInMenuResource(id)};
}

bool runSettingOrCdCommand(CommandId id, MediaNoticeTarget* noticeTarget) {
    if (const SettingRule* rule = settingRule(id)) {
        applySetting(*rule);
        return true;
    }
    if (id == kCmdControlCd) {
        cdToggleControls();
        return true;
    }
    if (contains(kCdCommands, id)) {
        cdRunCommand(id, noticeTarget);
        return true;
    }
    return false;
}

}  // namespace lv
