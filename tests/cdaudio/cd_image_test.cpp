// The CD functions over a real BIN/CUE image read through libcdio.
#include <gtest/gtest.h>

#include "audio/capture_ring.h"
#include "cd_image_fixture.h"
#include "cdaudio/cd_audio.h"
#include "cdaudio/cd_control.h"
#include "cdaudio/cd_state.h"

namespace lv::test {
namespace {

// Rebuilds the image's bytes and reads them as 16-bit samples, low byte first. For example, bytes
// 0x34, 0x12 become 0x1234, and the sample count is half the byte count.
std::vector<int16_t> imageSamples(const std::vector<uint32_t>& tracks) {
    const std::vector<uint8_t> bytes = toneImageBytes(tracks);
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The pair is built as an int. Converting it to int16_t turns values above 0x7FFF
        // negative; bytes 0xFF, 0xFF give -1.
        samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return samples;
}

TEST_F(CdImageTest, ListsTheTracksFromTheTwoSecondLeadIn) {
    std::string text;
    ASSERT_EQ(cdBuildTrackList(text), CdResult::Ok) << device().errorText(CdResult::BadImage);
    // Starts count from the 150-sector lead-in. Track 1 is at 00:02:00; track 2 follows the
    // 225-sector first track at 375 sectors, which is 00:05:00.
    EXPECT_EQ(text, "Track  1 - 00:02:00\r\n\r\nTrack  2 - 00:05:00\r\n\r\n");
    EXPECT_TRUE(shownErrors().empty());
}

TEST_F(CdImageTest, PlaysTheWholeDiscIntoOutputAndCaptureThenRepeats) {
    // The disc's recording feeds a queue of one block, as capture's queue is fed.
    CaptureBlock block;
    std::vector<uint8_t> blockData(4096);
    block.data = blockData.data();
    block.bufferLength = static_cast<uint32_t>(blockData.size());
    CaptureRing ring;
    // One 4096-byte block is prepared, queued and started before capture starts, so the disc's
    // recording has a buffer to fill.
    ASSERT_TRUE(ring.open(nullptr));
    ASSERT_EQ(ring.prepare(block), BlockResult::Ok);
    ASSERT_EQ(ring.add(block), BlockResult::Ok);
    ASSERT_TRUE(ring.start());
    ASSERT_EQ(capture.start(SoundFormat{}, "", ring), SoundStartResult::Started);

    cdOnMainWindowCreated();
    ASSERT_TRUE(cdState.controlsEnabled) << (shownErrors().empty() ? "" : shownErrors()[0]);
    ASSERT_EQ(cdPlay(&window), CdResult::Ok);
    ASSERT_EQ(waitForNotice(), code(CdNotice::Successful));
    EXPECT_EQ(cdGetMode(), CdMode::Stopped);

    const std::vector<int16_t> discSamples = imageSamples({kTrack1Sectors, kTrack2Sectors});
    std::vector<int16_t> heard = output.written();
    ASSERT_EQ(heard.size(), discSamples.size());
    EXPECT_TRUE(heard == discSamples) << "the output gets the disc's samples in order";

    ASSERT_EQ(ring.queuedBlocks(), 0) << "the block was filled";
    for (size_t i = 0; i < blockData.size(); ++i) {
        // Each capture byte is its sample's high byte plus 128. For example, sample -1 gives -1 +
        // 128 = 127. The first 4096 samples are checked this way.
        ASSERT_EQ(blockData[i], static_cast<uint8_t>((discSamples[i] >> 8) + 128))
            << "capture byte " << i;
    }

    // After this second play, the output must hold the disc twice over. Its second half is
    // compared with the disc.
    cdOnMediaNotice(code(CdNotice::Successful), &window);  // the repeat
    ASSERT_EQ(waitForNotice(), code(CdNotice::Successful));
    heard = output.written();
    ASSERT_EQ(heard.size(), 2 * discSamples.size());
    EXPECT_TRUE(std::equal(discSamples.begin(), discSamples.end(),
                           heard.begin() + static_cast<ptrdiff_t>(discSamples.size())));
    cdOnMainWindowDestroyed();
    capture.stop();
    ring.close();
}

TEST_F(CdImageTest, EjectClosesTheImageSafelyAndTheDeviceReopens) {
    ASSERT_TRUE(cdOpenDevice());
    cdPlay(&window);
    // Ejecting during play must succeed. After it the mode reads Other and a new play is refused.
    EXPECT_EQ(cdEject(), CdResult::Ok);
    EXPECT_EQ(cdGetMode(), CdMode::Other) << "door open";
    EXPECT_NE(cdPlay(&window), CdResult::Ok);
    EXPECT_EQ(cdCloseDevice(), CdResult::Ok);
    ASSERT_TRUE(cdOpenDevice()) << "opening again closes the door";
    EXPECT_EQ(cdGetMode(), CdMode::Stopped);
    cdCloseDevice();
}

TEST_F(CdImageTest, StopDuringPlayRewindsAndSendsNoSuccess) {
    ASSERT_TRUE(cdOpenDevice());
    cdPlay(&window);
    cdStop();
    EXPECT_EQ(device().positionSectors(), 0);
    EXPECT_EQ(cdGetMode(), CdMode::Stopped);
    // Stopping rewinds to sector 0. The play's notice is Aborted, never Successful.
    EXPECT_EQ(waitForNotice(), code(CdNotice::Aborted));
    cdCloseDevice();
}

}  // namespace
}  // namespace lv::test
