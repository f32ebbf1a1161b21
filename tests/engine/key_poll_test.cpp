/*
 * Checks how pollKeys turns the fake message queue into commands. A command is reported only on
 * the poll where it first appears, and lastPolledCommand keeps it for as long as the key stays
 * down. Held keys are ranked so Escape wins over all the others. Each poll drains every waiting
 * message. Deactivate and Quit set engineInternals.stop. Every message except a key press is then
 * passed to the handler in engineInternals.runEvents, after the pump has acted on it. With no
 * queue the poll reports nothing.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/engine_internals.h"
#include "engine/keys.h"
#include "engine/run_events.h"
#include "support/headless_fixture.h"

namespace lv::test {
namespace {

class KeyPollTest : public HeadlessTest {};

// The reported command is an edge: it returns NextFlame only when it differs from the previous
// poll's command, while lastPolledCommand follows what is held. Releasing resets both to None, so
// the next press counts as new.
TEST_F(KeyPollTest, HeldKeyReportsOnceAndReleaseReportsZero) {
    messages.setKey(Key::F, true);
    EXPECT_EQ(pollKeys(), Command::NextFlame);
    EXPECT_EQ(pollKeys(), Command::None);
    EXPECT_EQ(pollKeys(), Command::None);
    EXPECT_EQ(lastPolledCommand(), Command::NextFlame) << "the recorded command stays while the key is held";
    messages.setKey(Key::F, false);
    EXPECT_EQ(pollKeys(), Command::None);
    EXPECT_EQ(lastPolledCommand(), Command::None);
    messages.setKey(Key::F, true);
    EXPECT_EQ(pollKeys(), Command::NextFlame) << "a new press reports again";
}

// Each key is released and polled before the next case, so every press starts from None and is
// seen as a new command.
TEST_F(KeyPollTest, EachBoundKeyGivesItsCommand) {
    const struct {
        Key key;
        Command command;
    } cases[] = {{Key::Escape, Command::Quit},   {Key::Space, Command::ChangeEverything},
                 {Key::L, Command::ToggleLock},  {Key::D, Command::NextDisplay},
                 {Key::F, Command::NextFlame},   {Key::W, Command::NextWave},
                 {Key::P, Command::NextPalette}, {Key::X, Command::NextImage},
                 {Key::T, Command::NextColourScheme}, {Key::A, Command::NextTable}};
    for (const auto& c : cases) {
        messages.setKey(c.key, true);
        EXPECT_EQ(pollKeys(), c.command) << "key " << static_cast<int>(c.key);
        messages.setKey(c.key, false);
        EXPECT_EQ(pollKeys(), Command::None);
    }
}

// F is held and ranks above W, so the poll's pick is still NextFlame and nothing new is reported.
// Escape outranks F, so it changes the pick and is reported at once.
TEST_F(KeyPollTest, FirstKeyInTableOrderWinsAndEscapeBeatsAll) {
    messages.setKey(Key::F, true);
    EXPECT_EQ(pollKeys(), Command::NextFlame);
    messages.setKey(Key::W, true);
    EXPECT_EQ(pollKeys(), Command::None) << "holding F hides W";
    messages.setKey(Key::Escape, true);
    EXPECT_EQ(pollKeys(), Command::Quit);
}

// A press reported under a key the program has no name for (a backend's mistake) is dropped.
TEST_F(KeyPollTest, PressesOfUnknownKeysDoNothing) {
    // Each value is kKeyCount or above, outside the named keys. The presses are posted as raw
    // KeyPressed messages rather than through setKey, so they reach the pump as a backend would
    // deliver them.
    for (int key : {kKeyCount, kKeyCount + 1, 200, 255}) {
        messages.post({MessageKind::KeyPressed, 0, static_cast<Key>(key)});
    }
    EXPECT_EQ(pollKeys(), Command::None);
    EXPECT_EQ(lastPolledCommand(), Command::None);
}

// The tap is scheduled for the next poll: the key goes down and up before that poll finishes
// reading, and the press is still reported once.
TEST_F(KeyPollTest, AQuickTapBetweenTwoPollsIsSeenOnce) {
    messages.scriptTap(messages.pollCount() + 1, Key::D);
    EXPECT_EQ(pollKeys(), Command::NextDisplay);
    EXPECT_EQ(pollKeys(), Command::None) << "the key is up again";
    EXPECT_EQ(lastPolledCommand(), Command::None);

    // A tap hidden behind a held key of higher rank waits for its turn.
    messages.setKey(Key::Escape, true);
    // While Escape is held, the W tap loses the ranking on its own poll, yet it is remembered. It
    // is reported on the first poll after Escape comes up, and only once.
    messages.scriptTap(messages.pollCount() + 1, Key::W);
    EXPECT_EQ(pollKeys(), Command::Quit);
    messages.setKey(Key::Escape, false);
    EXPECT_EQ(pollKeys(), Command::NextWave);
    EXPECT_EQ(pollKeys(), Command::None);
}

// The pump takes every waiting message; deactivation and a quit request stop the run.
TEST_F(KeyPollTest, PumpTakesEveryWaitingMessageAndStopsOnDeactivateOrQuit) {
    const struct {
        MessageKind kind;
        bool stops;
    } cases[] = {{MessageKind::Other, false},   {MessageKind::Moved, false},
                 {MessageKind::Resized, false}, {MessageKind::MediaNotify, false},
                 {MessageKind::Activate, false}, {MessageKind::Deactivate, true},
                 {MessageKind::Quit, true}};
    for (const auto& c : cases) {
        // The pump sets stop, so it is cleared for each case. The leading Other message shows the
        // pump keeps taking messages after the first, and the failed peek shows the queue was
        // emptied.
        engineInternals.stop = false;
        messages.post({MessageKind::Other, 0});
        messages.post({c.kind, 0});
        EXPECT_EQ(pollKeys(), Command::None);
        EXPECT_EQ(engineInternals.stop, c.stops) << static_cast<int>(c.kind);
        WindowMessage left;
        EXPECT_FALSE(messages.peek(left));
    }
}

// A run's handler sees every message but the key presses, in order, after the pump acted.
TEST_F(KeyPollTest, RunHandlerGetsTheWindowMessagesInOrder) {
    // Recording stop as each message arrives shows the order of work: Deactivate reaches the
    // handler with stop already true, so the pump acts before it forwards the message.
    struct Recorder : RunEventHandler {
        std::vector<std::pair<MessageKind, bool>> seen;  // kind, run stopped when it came
        void onRunMessage(const WindowMessage& message) override {
            seen.emplace_back(message.kind, engineInternals.stop);
        }
    } recorder;
    engineInternals.runEvents = &recorder;
    messages.post({MessageKind::Moved, 0});
    messages.post({MessageKind::KeyPressed, 0, Key::F});
    messages.post({MessageKind::MediaNotify, 1});
    messages.post({MessageKind::Deactivate, 0});
    EXPECT_EQ(pollKeys(), Command::NextFlame) << "the press reached the key poll";
    // The recorder is a local, so it is unhooked before the test ends and no later poll can call
    // into it.
    engineInternals.runEvents = nullptr;
    const std::vector<std::pair<MessageKind, bool>> expected = {
        {MessageKind::Moved, false}, {MessageKind::MediaNotify, false}, {MessageKind::Deactivate, true}};
    EXPECT_EQ(recorder.seen, expected);
}

// Without a message queue there is nothing to pump and no key counts.
TEST_F(KeyPollTest, NoQueueNoKeys) {
    messages.setKey(Key::F, true);
    EXPECT_EQ(pollKeys(), Command::NextFlame);
    // F is still held, yet once the queue pointer is null the poll reports None and clears the
    // recorded command too.
    platform().messages = nullptr;
    EXPECT_EQ(pollKeys(), Command::None);
    EXPECT_EQ(lastPolledCommand(), Command::None);
}

}  // namespace
}  // namespace lv::test
