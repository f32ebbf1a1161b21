/*
 * Exercises the capture layer that opens the sound source on a chosen device, queues
 * kCaptureBlocks blocks in the capture ring, and, in requeueSoundBlocks, copies completed blocks
 * into sound.frame before queueing them again. Full blocks are copied from their trigger point,
 * the first rise of the left channel through the 128 centre line. Short blocks are written at a
 * moving position that wraps around the frame. Blocks are completed by hand through completeBlock
 * or by streaming bytes through the scripted source. The failure tests check that any failed open
 * step leaves the source stopped and the ring closed, with the matching error text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/capture.h"
#include "audio/sound_frame.h"
#include "support/headless_fixture.h"

namespace lv::test {
namespace {

using Block = std::vector<uint8_t>;

// A full capture block whose left samples are `left` for the given pairs and 200 (above
// the centre line, so no rise) elsewhere; right samples are 77.
Block blockWithLeft(const std::vector<std::pair<int, uint8_t>>& left) {
    // Bytes are interleaved stereo: even bytes are left samples and odd bytes are right ones, so
    // pair p's left sample sits at byte 2p.
    Block block(kCaptureBlockBytes);
    for (int i = 0; i < kCaptureBlockBytes; i += 2) {
        block[i] = 200;
        block[i + 1] = 77;
    }
    // Entries are applied in order, so a later entry for the same pair overrides an earlier one.
    for (const auto& [pair, value] : left) block[2 * pair] = value;
    return block;
}

// Left samples `value` for pairs first..last, then the extra ones.
std::vector<std::pair<int, uint8_t>> run(int first, int last, uint8_t value,
                                         std::vector<std::pair<int, uint8_t>> extra = {}) {
    // The extra entries go after the run, so they override it; run(0, 41, 0, {{0, 129}}) makes
    // pair 0 read 129 and pairs 1..41 read 0.
    std::vector<std::pair<int, uint8_t>> left;
    for (int pair = first; pair <= last; ++pair) left.emplace_back(pair, value);
    left.insert(left.end(), extra.begin(), extra.end());
    return left;
}

// A full block of distinct bytes with no rise in its first 41 pairs: left samples fall.
Block numberedBlock(uint8_t tag) {
    // Left samples are 255 minus the pair number modulo 100, so they stay between 156 and 255 and
    // never cross 128; every right byte is the tag.
    Block block(kCaptureBlockBytes);
    for (int i = 0; i < kCaptureBlockBytes; ++i) block[i] = static_cast<uint8_t>(i % 2 == 0 ? 255 - i / 2 % 100 : tag);
    return block;
}

// From the cases, a rise is a left sample at or below 128 followed by one above 128. The result is
// the byte offset 2p of the pair p before the rise: 128 then 129 at pairs 4 and 5 gives 8. Only
// rises starting at pairs 0..39 are searched, and finding none gives 0, the same as a rise at pair
// 0.
TEST(TriggerOffset, FindsTheFirstRiseOfTheLeftChannelThroughTheCentre) {
    const struct {
        const char* what;
        std::vector<std::pair<int, uint8_t>> left;
        int32_t offset;
    } cases[] = {
        {"pairs 0 and 1 cross", {{0, 128}, {1, 129}}, 0},
        {"from far below to far above", {{0, 0}, {1, 255}}, 0},
        {"first crossing between pairs 39 and 40", {{39, 128}, {40, 129}}, 78},
        {"crossing between pairs 40 and 41 is beyond the search", {{40, 128}, {41, 129}}, 0},
        {"128 to 128 is no crossing", run(0, 41, 128), 0},
        {"128 to 128 then 128 to 129", {{3, 128}, {4, 128}, {5, 129}}, 8},
        {"falling through the centre is no crossing", run(0, 41, 0, {{0, 129}}), 0},
        {"the first of two crossings", {{10, 100}, {11, 150}, {20, 100}, {21, 150}}, 20},
        {"no crossing at all", {}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findTriggerOffset(blockWithLeft(c.left).data()), c.offset) << c.what;
    }
}

class CaptureTest : public HeadlessTest {
protected:
    // Script mode makes the source start but deliver only the bytes a test hands it, so nothing
    // arrives on its own.
    void SetUp() override {
        HeadlessTest::SetUp();
        soundSource.useScript();
    }
    // Acts as the device: fills the front queued block with count bytes and hands it to capture's
    // callback.
    void complete(const Block& block, uint32_t count = kCaptureBlockBytes) {
        ASSERT_TRUE(captureRing().completeBlock(block.data(), count)) << "no block was queued";
    }
    // A copy of the kSoundFrameBytes frame the engine would draw.
    static Block frame() { return Block(sound.frame, sound.frame + kSoundFrameBytes); }
};

// Opening both starts the source and starts the ring; requeueSoundBlocks reports 0 bytes while no
// block has completed.
TEST_F(CaptureTest, OpenQueuesTenBlocksAndStartsWithNoSound) {
    ASSERT_TRUE(openSoundCapture());
    EXPECT_TRUE(soundSource.isStarted());
    EXPECT_TRUE(captureRing().isStarted());
    EXPECT_EQ(captureRing().queuedBlocks(), kCaptureBlocks);
    EXPECT_EQ(requeueSoundBlocks(), 0) << "no block has completed yet";
}

// Each case completes the next slot. The frame is the block from its trigger offset onward, so a
// block must hold at least 78 + kSoundFrameBytes bytes. The write position returns to 0 after each
// full block.
TEST_F(CaptureTest, FullBlockFillsTheWholeFrameFromItsTriggerPoint) {
    ASSERT_TRUE(openSoundCapture());
    const struct {
        const char* what;
        Block block;
        int32_t offset;
    } cases[] = {
        {"crossing at pair 39", blockWithLeft({{39, 128}, {40, 129}}), 78},
        {"no crossing", numberedBlock(5), 0},
        {"crossing at pair 0", blockWithLeft({{0, 128}, {1, 129}}), 0},
    };
    for (const auto& c : cases) {
        complete(c.block);
        EXPECT_EQ(requeueSoundBlocks(), kCaptureBlockBytes) << c.what;
        EXPECT_EQ(frame(), Block(c.block.begin() + c.offset, c.block.begin() + c.offset + kSoundFrameBytes))
            << c.what;
        EXPECT_EQ(captureWritePosition(), 0) << c.what;
    }
}

TEST_F(CaptureTest, ShortBlocksGoIntoTheFrameAsARing) {
    ASSERT_TRUE(openSoundCapture());
    // Fill every slot once with a block whose trigger point is pair 39, then hand them back.
    const Block late = blockWithLeft({{39, 128}, {40, 129}});
    for (int i = 0; i < kCaptureBlocks; ++i) complete(late);
    requeueSoundBlocks();

    // 40 bytes: shorter than the trigger offset of 78 the slot still shows, so the block is
    // taken from its first byte.
    Block shortBlock = late;
    // Left samples of 200 stay above the centre line, and the right bytes take odd values 1..39,
    // so the copied bytes can be told apart.
    for (int i = 0; i < 40; ++i) shortBlock[i] = static_cast<uint8_t>(i % 2 == 0 ? 200 : i);
    complete(shortBlock, 40);
    EXPECT_EQ(requeueSoundBlocks(), 40);
    EXPECT_EQ(captureWritePosition(), 40);
    // Only the first 40 bytes change; the rest of the frame still shows the late block from byte
    // 78.
    Block expected(late.begin() + 78, late.begin() + 78 + kSoundFrameBytes);
    std::memcpy(expected.data(), shortBlock.data(), 40);
    EXPECT_EQ(frame(), expected);

    // A full block now wraps around the end of the frame and leaves the position where it was.
    const Block full = numberedBlock(9);
    // numberedBlock has no rise, so its offset is 0. Writing starts at position 40:
    // kSoundFrameBytes - 40 bytes reach the end and the last 40 wrap to the start. A whole frame's
    // worth brings the position back to 40.
    complete(full);
    EXPECT_EQ(requeueSoundBlocks(), kCaptureBlockBytes);
    EXPECT_EQ(captureWritePosition(), 40);
    std::memcpy(expected.data() + 40, full.data(), kSoundFrameBytes - 40);
    std::memcpy(expected.data(), full.data() + kSoundFrameBytes - 40, 40);
    EXPECT_EQ(frame(), expected);
}

// Trace: slots 0..2 complete and go back to the tail of the queue, leaving slots 3..9 then 0..2 in
// front. Ten more completions empty the queue, and the next one is refused. The callback expects
// slot 3 next, so requeueing must put the blocks back in completion order, 3..9 then 0..2, for
// each later completion to land in the slot the callback expects.
TEST_F(CaptureTest, BlocksGoBackInTheOrderTheyCompletedAfterTheQueueRanDry) {
    ASSERT_TRUE(openSoundCapture());
    for (int i = 0; i < 3; ++i) complete(numberedBlock(static_cast<uint8_t>(i)));
    requeueSoundBlocks();

    // Ten more blocks with nobody handing them back: slots 3 to 9, then 0 to 2.
    for (int i = 0; i < kCaptureBlocks; ++i) complete(numberedBlock(static_cast<uint8_t>(100 + i)));
    EXPECT_EQ(captureRing().queuedBlocks(), 0);
    EXPECT_FALSE(captureRing().completeBlock(numberedBlock(0).data(), kCaptureBlockBytes)) << "sound is dropped";
    EXPECT_EQ(captureNextBlock(), 3);
    for (int slot = 0; slot < kCaptureBlocks; ++slot) EXPECT_TRUE(captureBlockDone(slot)) << slot;

    requeueSoundBlocks();
    EXPECT_EQ(captureRing().queuedBlocks(), kCaptureBlocks);
    for (int slot = 0; slot < kCaptureBlocks; ++slot) EXPECT_FALSE(captureBlockDone(slot)) << slot;
    // The device fills the queue in order; each block lands in the slot the callback expects
    // only if the queue starts at slot 3.
    for (int i = 0; i < 2 * kCaptureBlocks; ++i) {
        const Block block = numberedBlock(static_cast<uint8_t>(200 + i));
        complete(block);
        requeueSoundBlocks();
        // Each block completes and is requeued alone with trigger offset 0, so the frame is
        // exactly that block's first kSoundFrameBytes bytes.
        ASSERT_EQ(frame(), Block(block.begin(), block.begin() + kSoundFrameBytes)) << "block " << i;
    }
}

// The returned size is the size of the last block taken, repeated on calls with no new block, and
// replaced when the next block arrives.
TEST_F(CaptureTest, ReturnsTheLastBlockSizeOnEveryFrameUntilTheNextBlock) {
    ASSERT_TRUE(openSoundCapture());
    complete(numberedBlock(1), 1000);
    EXPECT_EQ(requeueSoundBlocks(), 1000);
    EXPECT_EQ(requeueSoundBlocks(), 1000);
    complete(numberedBlock(1));
    EXPECT_EQ(requeueSoundBlocks(), kCaptureBlockBytes);
}

// A HeadlessSoundSource with neither script nor file refuses to start with NoDevice. The failed
// open closes the ring again, and a null platform sound source also fails to open.
TEST_F(CaptureTest, SourceWithoutInputFailsToOpen) {
    HeadlessSoundSource silent;
    platform().sound = &silent;
    EXPECT_FALSE(openSoundCapture());
    EXPECT_FALSE(captureIsOpen());
    EXPECT_STREQ(captureErrorText(), "No sound input device is present.");
    EXPECT_EQ(requeueSoundBlocks(), 0);
    EXPECT_FALSE(captureRing().isOpen()) << "the blocks were taken back";

    platform().sound = nullptr;
    EXPECT_FALSE(openSoundCapture());
    EXPECT_EQ(requeueSoundBlocks(), 0);
}

// Each case opens and closes on its own. The empty choice starts the source's default, "line"
// matches "Line In" by part in any case, and an unmatched name fails with the NoDevice text plus
// the name in parentheses.
TEST_F(CaptureTest, TheChosenDeviceIsWhatTheSourceStartsOn) {
    const struct {
        const char* chosen;
        bool opens;
        const char* started;  // the device the source records from
        const char* error;
    } cases[] = {
        {"", true, "", ""},
        {"line", true, "Line In", ""},
        {"Monitor of Built-in Audio Analog Stereo", true, "Monitor of Built-in Audio Analog Stereo", ""},
        {"no such input", false, "",
         "No sound input device is present. (no capture device matches 'no such input')"},
    };
    for (const auto& c : cases) {
        chooseCaptureDevice(c.chosen);
        EXPECT_EQ(openSoundCapture(), c.opens) << c.chosen;
        EXPECT_EQ(soundSource.startedDevice(), c.started) << c.chosen;
        EXPECT_EQ(std::string(captureErrorText()), c.error) << c.chosen;
        closeSoundCapture();
        EXPECT_FALSE(soundSource.isStarted()) << c.chosen << ": closing stops the source";
    }
}

// The ring's failStep counts the open's own calls: succeedFirst 3 fails the fourth prepare and 9
// fails the tenth add. The starting case instead makes the source refuse with NoDevice. Every case
// must end with the source stopped and nothing queued.
TEST_F(CaptureTest, AFailedStepOfTheOpenIsReportedAndTakesTheBlocksBack) {
    const struct {
        const char* what;
        bool atStart;  // the source would not start; else the queue refused a block
        CaptureRing::Step step;
        BlockResult result;
        int32_t succeedFirst;
        const char* text;
    } cases[] = {
        {"preparing the fourth block", false, CaptureRing::Step::Prepare, BlockResult::BadBlock, 3,
         "The sound block has no data area."},
        {"queueing the first block", false, CaptureRing::Step::Add, BlockResult::NotPrepared, 0,
         "The sound block is not prepared."},
        {"queueing the last block", false, CaptureRing::Step::Add, BlockResult::StillQueued, 9,
         "The sound block is still in the queue."},
        {"starting", true, CaptureRing::Step::Add, BlockResult::Ok, 0, "No sound input device is present."},
    };
    for (const auto& c : cases) {
        HeadlessSoundSource source;
        source.useScript();
        if (c.atStart) {
            source.failStart(SoundStartResult::NoDevice);
        } else {
            captureRing().failStep(c.step, c.result, c.succeedFirst);
        }
        platform().sound = &source;
        EXPECT_FALSE(openSoundCapture()) << c.what;
        EXPECT_FALSE(captureIsOpen()) << c.what;
        EXPECT_STREQ(captureErrorText(), c.text) << c.what;
        EXPECT_FALSE(source.isStarted()) << c.what << ": the source is not left recording";
        EXPECT_FALSE(captureRing().isOpen()) << c.what;
        EXPECT_EQ(captureRing().queuedBlocks(), 0) << c.what;
        EXPECT_EQ(requeueSoundBlocks(), 0) << c.what;
        closeSoundCapture();
        // Puts the fixture's source back before the next case and after the loop, since source
        // lives only inside this iteration.
        platform().sound = &soundSource;
    }
}

// A refused add does not lose the sound: the block is still copied and its size returned, while
// the failure is counted and its text kept. The block stays done, so the next requeueSoundBlocks
// retries it; success leaves the failure count at 1.
TEST_F(CaptureTest, ABlockTheQueueRefusesIsTriedAgainAtTheNextStep) {
    ASSERT_TRUE(openSoundCapture());
    complete(numberedBlock(1));
    captureRing().failStep(CaptureRing::Step::Add, BlockResult::NotOpen);
    EXPECT_EQ(requeueSoundBlocks(), kCaptureBlockBytes) << "the sound still arrives";
    EXPECT_EQ(captureRequeueFailures(), 1);
    EXPECT_STREQ(captureErrorText(), "The sound input device is not open.");
    EXPECT_TRUE(captureBlockDone(0)) << "the refused block stays completed";
    EXPECT_EQ(captureRing().queuedBlocks(), kCaptureBlocks - 1);

    captureRing().failStep(CaptureRing::Step::Add, BlockResult::Ok);
    requeueSoundBlocks();
    EXPECT_FALSE(captureBlockDone(0));
    EXPECT_EQ(captureRing().queuedBlocks(), kCaptureBlocks);
    EXPECT_EQ(captureRequeueFailures(), 1);
}

// onSoundBlock accepts only capture's own blocks; a foreign block and null change no slot. The
// next real completion advances the expected slot from 0 to 1.
TEST_F(CaptureTest, TheCallbackTakesTheBlockThatCompletedAndIgnoresStrangers) {
    ASSERT_TRUE(openSoundCapture());
    CaptureBlock stranger;
    Block strangerData = numberedBlock(66);
    stranger.data = strangerData.data();
    stranger.bufferLength = stranger.bytesRecorded = kCaptureBlockBytes;
    onSoundBlock(&stranger);
    onSoundBlock(nullptr);
    EXPECT_EQ(requeueSoundBlocks(), 0) << "blocks that are not capture's own are ignored";
    for (int slot = 0; slot < kCaptureBlocks; ++slot) EXPECT_FALSE(captureBlockDone(slot)) << slot;

    complete(numberedBlock(1));
    EXPECT_EQ(captureNextBlock(), 1);
}

// Trace per round: 1000 bytes leave block 0 partial, the rest completes it with first, second
// completes block 1, and half a block sits in slot 2. One requeue takes both completed blocks and
// the frame ends up showing the later one. Reopening after a close starts again at slot 0, so the
// second round gives the same results.
TEST_F(CaptureTest, StreamedSoundFillsTheBlocksAndCaptureCanOpenAgainAfterClosing) {
    // The source's stream is cut into blocks of 2128 bytes: two and a half blocks give two.
    const Block first = numberedBlock(3);
    const Block second = numberedBlock(4);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(openSoundCapture()) << "round " << round;
        soundSource.deliver(first.data(), 1000);
        EXPECT_EQ(requeueSoundBlocks(), 0) << "a block completes only when full";
        soundSource.deliver(first.data() + 1000, kCaptureBlockBytes - 1000);
        soundSource.deliver(second.data(), kCaptureBlockBytes);
        soundSource.deliver(first.data(), kCaptureBlockBytes / 2);
        EXPECT_EQ(requeueSoundBlocks(), kCaptureBlockBytes) << "round " << round;
        EXPECT_EQ(frame(), Block(second.begin(), second.begin() + kSoundFrameBytes)) << "round " << round;
        EXPECT_EQ(captureNextBlock(), 2) << "round " << round;
        closeSoundCapture();
        EXPECT_FALSE(soundSource.isStarted());
    }
}

}  // namespace
}  // namespace lv::test
