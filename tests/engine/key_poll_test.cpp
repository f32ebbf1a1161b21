#include <gtest/gtest.h>

#include "engine/keys.h"
#include "support/headless_fixture.h"

namespace lv::test {
namespace {

class KeyPollTest : public HeadlessTest {};

TEST_F(KeyPollTest, HeldKeyReportsOnceAndReleaseReportsZero) {
    messages.setKey(kKeyF, true);
    EXPECT_EQ(pollKeys(true), Command::NextFlame);
    EXPECT_EQ(pollKeys(true), Command::None);
    EXPECT_EQ(pollKeys(true), Command::None);
    EXPECT_EQ(pollKeys(false), Command::NextFlame) << "the recorded command stays while the key is held";
    messages.setKey(kKeyF, false);
    EXPECT_EQ(pollKeys(true), Command::None);
    EXPECT_EQ(pollKeys(false), Command::None);
    messages.setKey(kKeyF, true);
    EXPECT_EQ(pollKeys(true), Command::NextFlame) << "a new press reports again";
}

TEST_F(KeyPollTest, EachBoundKeyGivesItsCommand) {
    const struct {
        int32_t key;
        Command command;
    } cases[] = {{kKeyEscape, Command::Quit},   {kKeySpace, Command::ChangeEverything},
                 {kKeyL, Command::ToggleLock},  {kKeyD, Command::NextDisplay},
                 {kKeyF, Command::NextFlame},   {kKeyW, Command::NextWave},
                 {kKeyP, Command::NextPalette}, {kKeyX, Command::NextImage},
                 {kKeyT, Command::NextColourScheme}, {kKeyA, Command::NextTable}};
    for (const auto& c : cases) {
        messages.setKey(c.key, true);
        EXPECT_EQ(pollKeys(true), c.command) << "key " << c.key;
        messages.setKey(c.key, false);
        EXPECT_EQ(pollKeys(true), Command::None);
    }
}

TEST_F(KeyPollTest, FirstKeyInTableOrderWinsAndEscapeBeatsAll) {
    messages.setKey(kKeyF, true);
    EXPECT_EQ(pollKeys(true), Command::NextFlame);
    messages.setKey(kKeyW, true);
    EXPECT_EQ(pollKeys(true), Command::None) << "holding F hides W";
    messages.setKey(kKeyEscape, true);
    EXPECT_EQ(pollKeys(true), Command::Quit);
}

TEST_F(KeyPollTest, KeysOutsideTheTableDoNothing) {
    for (int32_t key : {0x42, 0x43, 0x0D, 0x70, 0x31}) messages.setKey(key, true);
    EXPECT_EQ(pollKeys(true), Command::None);
    EXPECT_EQ(pollKeys(false), Command::None);
}

TEST_F(KeyPollTest, AQuickTapBetweenTwoPollsIsSeenOnce) {
    messages.scriptTap(messages.pollCount() + 1, kKeyD);
    EXPECT_EQ(pollKeys(true), Command::NextDisplay);
    EXPECT_EQ(pollKeys(true), Command::None) << "the key is up again";
    EXPECT_EQ(pollKeys(false), Command::None);

    // A tap hidden behind a held key of higher rank waits for its turn.
    messages.setKey(kKeyEscape, true);
    messages.scriptTap(messages.pollCount() + 1, kKeyW);
    EXPECT_EQ(pollKeys(true), Command::Quit);
    messages.setKey(kKeyEscape, false);
    EXPECT_EQ(pollKeys(true), Command::NextWave);
    EXPECT_EQ(pollKeys(true), Command::None);
}

TEST_F(KeyPollTest, PumpDispatchesEveryWaitingMessage) {
    messages.post({MessageKind::Other, 0});
    messages.post({MessageKind::Deactivate, 0});
    EXPECT_EQ(pollKeys(true), Command::None);
    EXPECT_EQ(engine.stop, 1);
    WindowMessage left;
    EXPECT_FALSE(messages.peek(left));
}

}  // namespace
}  // namespace lv::test
