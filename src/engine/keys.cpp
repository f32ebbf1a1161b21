/*
 * Turns window messages into key-loop commands. pumpMessages drains the queue, latching each key
 * press in pressedSinceAsked and passing every other message on. pollKeys checks the binding table
 * against that latch and the held-key state. It records the first command found and returns it
 * only when it differs from the previous poll's record, so a key held across many polls yields one
 * command.
 */
#include "engine/keys.h"

#include "engine/engine_internals.h"
#include "engine/run.h"
#include "engine/run_events.h"
#include "platform/messages.h"
#include "platform/platform.h"

namespace lv {

namespace {

struct KeyBinding {
    Key key;
    Command command;
};

// Scanned in order: the first key that counts wins, so Escape beats every other key.
constexpr KeyBinding kKeyBindings[] = {
    {Key::Escape, Command::Quit},      {Key::Space, Command::ChangeEverything},
    {Key::L, Command::ToggleLock},     {Key::D, Command::NextDisplay},
    {Key::F, Command::NextFlame},      {Key::W, Command::NextWave},
    {Key::P, Command::NextPalette},    {Key::X, Command::NextImage},
    {Key::T, Command::NextColourScheme}, {Key::A, Command::NextTable},
};

// Held now, or pressed since last asked; asking forgets the press.
bool keyCounts(WindowMessages& messages, Key key) {
    const size_t index = static_cast<size_t>(key);
    // A key whose index lies past the latch array never counts, even while held.
    if (index >= engineInternals.pressedSinceAsked.size()) return false;
    const bool pressed = engineInternals.pressedSinceAsked[index];
    // The latch is cleared before the held check, so a tap is reported once; after that only
    // holding keeps the key counting.
    engineInternals.pressedSinceAsked[index] = false;
    return messages.isKeyHeld(key) || pressed;
}

}  // namespace

void pumpMessages() {
    WindowMessages* messages = platform().messages;
    if (messages == nullptr) return;
    WindowMessage message;
    while (messages->peek(message)) {
        if (message.kind == MessageKind::KeyPressed) {
            const size_t index = static_cast<size_t>(message.key);
            if (index < engineInternals.pressedSinceAsked.size()) engineInternals.pressedSinceAsked[index] = true;
            // Key presses go only to the latch; the run's handler never receives them.
            continue;
        }
        if (message.kind == MessageKind::Deactivate || message.kind == MessageKind::Quit) requestStop();
        if (engineInternals.runEvents != nullptr) engineInternals.runEvents->onRunMessage(message);
    }
}

Command pollKeys() {
    // The record is cleared even when there is no message queue, so the next poll compares against
    // None.
    const Command previous = engineInternals.recordedCommand;
    engineInternals.recordedCommand = Command::None;
    WindowMessages* messages = platform().messages;
    if (messages == nullptr) return Command::None;

    pumpMessages();
    for (const KeyBinding& binding : kKeyBindings) {
        if (keyCounts(*messages, binding.key)) {
            engineInternals.recordedCommand = binding.command;
            break;
        }
    }
    // Holding Space over three polls records ChangeEverything each time but returns it only on the
    // first; releasing records None, so the next press of Space counts again.
    return engineInternals.recordedCommand == previous ? Command::None : engineInternals.recordedCommand;
}

Command lastPolledCommand() { return engineInternals.recordedCommand; }

}  // namespace lv
