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

using Flag = bool VisualizerSettings::*;
using Number = int32_t VisualizerSettings::*;

// A setting command either toggles a flag, and is checked while the flag is set, or stores
// `value` in a number, and is checked while the number holds that value. It is enabled unless
// its `disabledWhenSet` flag is set.
struct SettingRule {
    CommandId id;
    Flag flag;
    Number number;
    int32_t value;
    Flag disabledWhenSet;
};

constexpr SettingRule toggles(CommandId id, Flag flag) {
    return {id, flag, nullptr, 0, nullptr};
}

constexpr SettingRule stores(CommandId id, Number number, int32_t value,
                             Flag disabledWhenSet = nullptr) {
    return {id, nullptr, number, value, disabledWhenSet};
}

using S = VisualizerSettings;

constexpr SettingRule kSettingRules[] = {
    toggles(kCmdTextOnScreen, &S::textOnScreen),
    toggles(kCmdDemoMode, &S::demoMode),
    stores(kCmd30fps, &S::frameRateLimit, 33),
    stores(kCmd60fps, &S::frameRateLimit, 16),
    toggles(kCmdNoVideo, &S::noVideo),
    stores(kCmdVideo320, &S::videoMode, 320, &S::noVideo),
    stores(kCmdVideo640, &S::videoMode, 640, &S::noVideo),
    stores(kCmdVideo800, &S::videoMode, 800, &S::noVideo),
    toggles(kCmdLocked, &S::lockBufferToScreen),
    stores(kCmdSize320, &S::bufferSize, 320, &S::lockBufferToScreen),
    stores(kCmdSize640, &S::bufferSize, 640, &S::lockBufferToScreen),
    stores(kCmdSize800, &S::bufferSize, 800, &S::lockBufferToScreen),
    toggles(kCmdUse3d, &S::use3dRenderer),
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
    CommandState state;
    state.checked = rule.flag != nullptr ? settings.*rule.flag
                                         : settings.*rule.number == rule.value;
    state.enabled = rule.disabledWhenSet == nullptr || !(settings.*rule.disabledWhenSet);
    return state;
}

void applySetting(const SettingRule& rule) {
    if (rule.flag != nullptr) {
        settings.*rule.flag = !(settings.*rule.flag);
    } else {
        settings.*rule.number = rule.value;
    }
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
