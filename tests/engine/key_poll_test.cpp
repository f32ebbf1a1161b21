#include <gtest/gtest.h>

#include "support/headless_fixture.h"

namespace lv::test {
namespace {

class KeyPollTest : public HeadlessTest {};

TEST_F(KeyPollTest, HeldKeyReportsOnceAndReleaseReportsZero) {
    messages.setKey(kKeyF, true);
    EXPECT_EQ(pollKeys(true), 7);
    EXPECT_EQ(pollKeys(true), 0);
    EXPECT_EQ(pollKeys(true), 0);
    EXPECT_EQ(pollKeys(false), 7) << "the recorded command stays while the key is held";
    messages.setKey(kKeyF, false);
    EXPECT_EQ(pollKeys(true), 0);
    EXPECT_EQ(pollKeys(false), 0);
    messages.setKey(kKeyF, true);
    EXPECT_EQ(pollKeys(true), 7) << "a new press reports again";
}

TEST_F(KeyPollTest, EachBoundKeyGivesItsCommand) {
    const struct {
        int32_t key;
        int32_t command;
    } cases[] = {{kKeyEscape, 1}, {kKeySpace, 9}, {kKeyL, 12}, {kKeyD, 10}, {kKeyF, 7},
                 {kKeyW, 6},      {kKeyP, 8},     {kKeyX, 18}, {kKeyT, 13}, {kKeyA, 16}};
    for (const auto& c : cases) {
        messages.setKey(c.key, true);
        EXPECT_EQ(pollKeys(true), c.command) << "key " << c.key;
        messages.setKey(c.key, false);
        EXPECT_EQ(pollKeys(true), 0);
    }
}

TEST_F(KeyPollTest, FirstKeyInTableOrderWinsAndEscapeBeatsAll) {
    messages.setKey(kKeyF, true);
    EXPECT_EQ(pollKeys(true), 7);
    messages.setKey(kKeyW, true);
    EXPECT_EQ(pollKeys(true), 0) << "holding F hides W";
    messages.setKey(kKeyEscape, true);
    EXPECT_EQ(pollKeys(true), 1);
}

TEST_F(KeyPollTest, KeysOutsideTheTableDoNothing) {
    for (int32_t key : {0x42, 0x43, 0x0D, 0x70, 0x31}) messages.setKey(key, true);
    EXPECT_EQ(pollKeys(true), 0);
    EXPECT_EQ(pollKeys(false), 0);
}

TEST_F(KeyPollTest, PumpDispatchesEveryWaitingMessage) {
    messages.post({MessageKind::Other, 0});
    messages.post({MessageKind::Deactivate, 0});
    EXPECT_EQ(pollKeys(true), 0);
    EXPECT_EQ(engine.stop, 1);
    WindowMessage left;
    EXPECT_FALSE(messages.peek(left));
}

}  // namespace
}  // namespace lv::test
