// The queue of capture blocks: the rules for preparing and queueing a block, and the stream of
// recorded bytes cut into the queued blocks.
#include <gtest/gtest.h>

#include <vector>

#include "audio/capture_ring.h"

namespace lv::test {
namespace {

// Global because collect is handed to the ring as a plain function, which cannot capture the
// fixture; SetUp clears it before each test.
std::vector<std::vector<uint8_t>> received;

// Copies only bytesRecorded bytes, so a short block comes back as a short vector.
void collect(CaptureBlock* block) { received.emplace_back(block->data, block->data + block->bytesRecorded); }

class CaptureRingTest : public ::testing::Test {
  protected:
    // Points each header at its own 1000-byte array, and that bufferLength decides where the
    // stream below is cut: every 1000 bytes.
    void SetUp() override {
        received.clear();
        for (auto& block : blocks_) {
            block.header.data = block.data;
            block.header.bufferLength = sizeof block.data;
        }
    }
    // Closing after every test takes back whatever blocks are still queued, so the next test
    // starts from an unopened ring.
    void TearDown() override { ring_.close(); }
    // Opens the ring with collect, then prepares and queues the first count blocks in slot order,
    // which is the order they fill.
    void openAndQueue(int count) {
        ASSERT_TRUE(ring_.open(collect));
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(ring_.prepare(blocks_[i].header), BlockResult::Ok);
            ASSERT_EQ(ring_.add(blocks_[i].header), BlockResult::Ok);
        }
    }

    struct TestBlock {
        CaptureBlock header;
        uint8_t data[1000];
    };
    TestBlock blocks_[4];
    CaptureRing ring_;
};

// Checks the order the ring demands: open, then prepare, then add. Adding before open gives
// NotOpen, adding before prepare gives NotPrepared, and a default CaptureBlock with no data area
// gives BadBlock. A queued block refuses both add and prepare with StillQueued.
TEST_F(CaptureRingTest, BlocksMustBePreparedAndQueuedOnce) {
    EXPECT_EQ(ring_.add(blocks_[0].header), BlockResult::NotOpen);
    EXPECT_FALSE(ring_.start());
    ASSERT_TRUE(ring_.open(collect));
    EXPECT_FALSE(ring_.open(collect)) << "opened twice";
    EXPECT_EQ(ring_.add(blocks_[0].header), BlockResult::NotPrepared);
    CaptureBlock empty;
    EXPECT_EQ(ring_.prepare(empty), BlockResult::BadBlock);
    ASSERT_EQ(ring_.prepare(blocks_[0].header), BlockResult::Ok);
    EXPECT_EQ(ring_.add(blocks_[0].header), BlockResult::Ok);
    EXPECT_EQ(ring_.add(blocks_[0].header), BlockResult::StillQueued);
    EXPECT_EQ(ring_.prepare(blocks_[0].header), BlockResult::StillQueued);
    EXPECT_EQ(ring_.queuedBlocks(), 1);
    ring_.close();
    EXPECT_FALSE(blocks_[0].header.queued) << "closing takes the blocks back";
    EXPECT_EQ(ring_.queuedBlocks(), 0);
    EXPECT_TRUE(received.empty()) << "unfilled blocks are not handed back";
}

// Trace: the 600 bytes before start are dropped. After start, stream bytes 0..599 go into block 0,
// and the next 2000 finish block 0 at byte 999 and fill block 1 with bytes 1000..1999. Bytes
// 2000..2599 find no queued block, so 600 + 600 are dropped.
TEST_F(CaptureRingTest, StreamIsCutIntoTheQueuedBlocksAndDroppedWhenNoneIsQueued) {
    openAndQueue(2);
    std::vector<uint8_t> stream(2600);
    for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<uint8_t>(i * 13);
    ring_.onSound(stream.data(), 600);
    EXPECT_TRUE(received.empty()) << "nothing is recorded before start";
    EXPECT_TRUE(ring_.start());
    ring_.onSound(stream.data(), 600);
    EXPECT_TRUE(received.empty()) << "a block is handed back only when full";
    ring_.onSound(stream.data() + 600, 2000);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], std::vector<uint8_t>(stream.begin(), stream.begin() + 1000));
    EXPECT_EQ(received[1], std::vector<uint8_t>(stream.begin() + 1000, stream.begin() + 2000));
    EXPECT_TRUE(blocks_[0].header.done && !blocks_[0].header.queued);
    EXPECT_EQ(ring_.droppedBytes(), 600u + 600u);

    // Queueing a handed-back block resets its bytesRecorded and done flag, so 1000 new bytes fill
    // it from its start and it comes back a third time.
    ASSERT_EQ(ring_.add(blocks_[0].header), BlockResult::Ok);
    EXPECT_EQ(blocks_[0].header.bytesRecorded, 0u);
    EXPECT_FALSE(blocks_[0].header.done) << "queued again, it is no longer done";
    ring_.onSound(stream.data(), 1000);
    ASSERT_EQ(received.size(), 3u);
}

// completeBlock hands back the front queued block holding count bytes, cut to the block's
// 1000-byte length, and returns false when no block is queued.
TEST_F(CaptureRingTest, AShortBlockIsHandedBackWithWhatItHolds) {
    openAndQueue(2);
    ASSERT_TRUE(ring_.start());
    const std::vector<uint8_t> bytes(1500, 77);
    EXPECT_TRUE(ring_.completeBlock(bytes.data(), 40));
    EXPECT_TRUE(ring_.completeBlock(bytes.data(), 1500)) << "cut to the block's length";
    EXPECT_FALSE(ring_.completeBlock(bytes.data(), 40)) << "none queued";
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].size(), 40u);
    EXPECT_EQ(received[1].size(), 1000u);
}

// failStep(step, result, n) lets the first n calls of that step succeed, then returns result on
// every later call until failStep is called again with Ok.
TEST_F(CaptureRingTest, InjectedFailuresComeAfterTheSuccessesAskedFor) {
    ASSERT_TRUE(ring_.open(collect));
    ring_.failStep(CaptureRing::Step::Prepare, BlockResult::BadBlock, 1);
    EXPECT_EQ(ring_.prepare(blocks_[0].header), BlockResult::Ok);
    EXPECT_EQ(ring_.prepare(blocks_[1].header), BlockResult::BadBlock);
    EXPECT_EQ(ring_.prepare(blocks_[1].header), BlockResult::BadBlock);
    ring_.failStep(CaptureRing::Step::Prepare, BlockResult::Ok);
    EXPECT_EQ(ring_.prepare(blocks_[1].header), BlockResult::Ok);
}

// Each BlockResult and SoundStartResult value maps to its own fixed message; capture's error text
// reuses these strings.
TEST(CaptureTexts, EachResultHasItsText) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {blockResultText(BlockResult::Ok), "The operation succeeded."},
        {blockResultText(BlockResult::NotOpen), "The sound input device is not open."},
        {blockResultText(BlockResult::NotPrepared), "The sound block is not prepared."},
        {blockResultText(BlockResult::StillQueued), "The sound block is still in the queue."},
        {blockResultText(BlockResult::BadBlock), "The sound block has no data area."},
        {soundStartText(SoundStartResult::NoDevice), "No sound input device is present."},
        {soundStartText(SoundStartResult::BadFormat), "The sound input device cannot record this format."},
        {soundStartText(SoundStartResult::AlreadyStarted), "The sound input device is already open."},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.text, c.expected);
}

// An exact name wins even when an earlier name contains it. Otherwise the first name holding the
// part, in any case, is chosen. The empty part lies within every name and picks index 0, and no
// match or an empty list gives -1.
TEST(SoundDeviceChoice, AWholeNameWinsElseTheFirstNameHoldingThePartInAnyCase) {
    const std::vector<std::string> names = {"Monitor of Speakers", "Speakers", "USB Microphone"};
    const struct {
        const char* part;
        int32_t index;
    } cases[] = {
        {"Speakers", 1},  // picked from the list: the device itself, not the monitor before it
        {"speakers", 0},  // a part of a name: the first that holds it
        {"MICRO", 2},
        {"", 0},
        {"line", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(chooseSoundDevice(names, c.part), c.index) << c.part;
    EXPECT_EQ(chooseSoundDevice({}, "x"), -1);
}

}  // namespace
}  // namespace lv::test
