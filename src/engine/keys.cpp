#include "engine/keys.h"

#include "engine/run_state.h"
#include "platform/messages.h"
#include "platform/platform.h"

namespace lv {

namespace {

struct KeyBinding {
    int32_t key;
    Command command;
};

// Scanned in order: the first key down wins, so Escape beats every other key.
constexpr KeyBinding kKeyBindings[] = {
    {kKeyEscape, Command::Quit},      {kKeySpace, Command::ChangeEverything},
    {kKeyL, Command::ToggleLock},     {kKeyD, Command::NextDisplay},
    {kKeyF, Command::NextFlame},      {kKeyW, Command::NextWave},
    {kKeyP, Command::NextPalette},    {kKeyX, Command::NextImage},
    {kKeyT, Command::NextColourScheme}, {kKeyA, Command::NextTable},
};

}  // namespace

Command pollKeys(bool poll) {
    if (!poll) return runState.recordedCommand;

    const Command previous = runState.recordedCommand;
    runState.recordedCommand = Command::None;
    WindowMessages* messages = platform().messages;
    if (messages == nullptr) return Command::None;

    WindowMessage message;
    while (messages->peek(message)) messages->dispatch(message);

    for (const KeyBinding& binding : kKeyBindings) {
        if (messages->isKeyDown(binding.key)) {
            runState.recordedCommand = binding.command;
            break;
        }
    }
    return runState.recordedCommand == previous ? Command::None : runState.recordedCommand;
}

}  // namespace lv
