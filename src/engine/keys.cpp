#include "engine/keys.h"

#include "platform/messages.h"
#include "platform/platform.h"

namespace lv {

namespace {

struct KeyBinding {
    int32_t key;
    int32_t command;
};

// Scanned in order: the first key down wins, so Escape beats every other key.
constexpr KeyBinding kKeyBindings[] = {
    {kKeyEscape, 1}, {kKeySpace, 9}, {kKeyL, 12}, {kKeyD, 10}, {kKeyF, 7},
    {kKeyW, 6},      {kKeyP, 8},     {kKeyX, 18}, {kKeyT, 13}, {kKeyA, 16},
};

int32_t recordedCommand = 0;

}  // namespace

int32_t pollKeys(bool poll) {
    if (!poll) return recordedCommand;

    int32_t previous = recordedCommand;
    recordedCommand = 0;
    WindowMessages* messages = platform().messages;
    if (messages == nullptr) return 0;

    WindowMessage message;
    while (messages->peek(message)) messages->dispatch(message);

    for (const KeyBinding& binding : kKeyBindings) {
        if (messages->isKeyDown(binding.key)) {
            recordedCommand = binding.command;
            break;
        }
    }
    return recordedCommand == previous ? 0 : recordedCommand;
}

void resetKeyPoll() { recordedCommand = 0; }

}  // namespace lv
