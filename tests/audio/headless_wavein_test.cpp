/*
 * Checks the headless wave-in device with a scripted source and a file source. It opens only with
 * the default format and a source, takes blocks that are prepared once and queued once, and cuts
 * delivered bytes into the queued blocks in queue order, counting the rest as dropped. A file
 * source is paced by the test clock and followed by silence. The shared collect callback appends
 * each reported block to received, which SetUp clears. The AudioFileSource tests check decoding to
 * stereo 16-bit and the 16-to-8 bit conversion.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/common/audio_file.h"
#include "audio_files.h"
#include "platform/headless/headless_wavein.h"
#include "support/headless_fixture.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

// Filled only by collect, in the order the blocks are reported.
std::vector<std::vector<uint8_t>> received;

// Only Data messages carry a filled block. bytesRecorded bounds the copy, so a block is compared
// by what was recorded and not by its 1000-byte capacity.
void collect(WaveInMessage message, WaveBlock* block) {
    if (message == WaveInMessage::Data) received.emplace_back(block->data, block->data + block->bytesRecorded);
}

// Left wraps frame * 7 into a byte; right counts down from 255 and restarts every 200 frames. For
// example, frame 1499 gives 10493 mod 256 = 253 on the left and 255 - 99 = 156 on the right.
uint8_t pattern(int frame, int channel) { return static_cast<uint8_t>(channel == 0 ? frame * 7 : 255 - frame % 200); }

class HeadlessWaveInTest : public HeadlessTest {
protected:
    // Points each header at its own 1000-byte array so that prepare accepts it; 1000 bytes hold
    // 500 frames of two 8-bit channels.
    void SetUp() override {
        HeadlessTest::SetUp();
        received.clear();
        for (auto& block : blocks_) {
            block.header.data = block.data;
            block.header.bufferLength = sizeof block.data;
        }
    }
    // Closes the device first, so no block is left queued when the base fixture tears down.
    void TearDown() override {
        waveIn.close();
        HeadlessTest::TearDown();
    }
    // Queues the first count blocks in index order, which is the order in which they are filled.
    void openAndQueue(int count) {
        ASSERT_EQ(waveIn.open(WaveFormat{}, collect), kWaveInOk);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(waveIn.prepare(blocks_[i].header), kWaveInOk);
            ASSERT_EQ(waveIn.add(blocks_[i].header), kWaveInOk);
        }
    }

    struct TestBlock {
        WaveBlock header;
        uint8_t data[1000];
    };
    TestBlock blocks_[4];
    ScopedTempDir dir_;
};

// Neither useScript nor useFile is called, so there is no source.
TEST_F(HeadlessWaveInTest, WithoutASourceOpeningFailsLikeAMachineWithoutInput) {
    EXPECT_EQ(waveIn.open(WaveFormat{}, collect), kWaveInNoDevice);
    EXPECT_FALSE(waveIn.errorText(kWaveInNoDevice).empty());
}

// One channel or 22050 samples per second is refused, and a second open of an open device gives
// AlreadyOpen.
TEST_F(HeadlessWaveInTest, OnlyTheFixedFormatOpens) {
    waveIn.useScript();
    WaveFormat mono;
    mono.channels = 1;
    EXPECT_EQ(waveIn.open(mono, collect), kWaveInBadFormat);
    WaveFormat slow;
    slow.samplesPerSecond = 22050;
    EXPECT_EQ(waveIn.open(slow, collect), kWaveInBadFormat);
    EXPECT_EQ(waveIn.open(WaveFormat{}, collect), kWaveInOk);
    EXPECT_EQ(waveIn.open(WaveFormat{}, collect), kWaveInAlreadyOpen);
}

TEST_F(HeadlessWaveInTest, BlocksMustBePreparedAndQueuedOnce) {
    waveIn.useScript();
    EXPECT_EQ(waveIn.add(blocks_[0].header), kWaveInNotOpen);
    ASSERT_EQ(waveIn.open(WaveFormat{}, collect), kWaveInOk);
    EXPECT_EQ(waveIn.add(blocks_[0].header), kWaveInNotPrepared);
    WaveBlock empty;
    EXPECT_EQ(waveIn.prepare(empty), kWaveInBadBlock);
    ASSERT_EQ(waveIn.prepare(blocks_[0].header), kWaveInOk);
    EXPECT_EQ(waveIn.add(blocks_[0].header), kWaveInOk);
    EXPECT_EQ(waveIn.add(blocks_[0].header), kWaveInStillQueued);
    EXPECT_EQ(waveIn.queuedBlocks(), 1);
    waveIn.close();
    EXPECT_EQ(blocks_[0].header.flags & kWaveBlockQueued, 0u) << "closing takes the blocks back";
}

// The 600 bytes before start are dropped. The next 600 half-fill block 0. Of the 2000 that follow,
// 400 complete block 0, 1000 fill block 1 and the last 600 find no block, so 1200 bytes are
// dropped in all.
TEST_F(HeadlessWaveInTest, StreamIsCutIntoTheQueuedBlocksAndDroppedWhenNoneIsQueued) {
    waveIn.useScript();
    openAndQueue(2);
    std::vector<uint8_t> stream(2600);
    for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<uint8_t>(i * 13);
    waveIn.deliver(stream.data(), 600);
    EXPECT_TRUE(received.empty()) << "nothing is recorded before start";
    EXPECT_EQ(waveIn.start(), kWaveInOk);
    waveIn.deliver(stream.data(), 600);
    EXPECT_TRUE(received.empty()) << "a block is reported only when full";
    waveIn.deliver(stream.data() + 600, 2000);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], std::vector<uint8_t>(stream.begin(), stream.begin() + 1000));
    EXPECT_EQ(received[1], std::vector<uint8_t>(stream.begin() + 1000, stream.begin() + 2000));
    EXPECT_EQ(waveIn.droppedBytes(), 600u + 600u);

    // Re-adding a reported block resets its recorded count, so the next 1000 bytes fill it from
    // its start.
    ASSERT_EQ(waveIn.add(blocks_[0].header), kWaveInOk);
    EXPECT_EQ(blocks_[0].header.bytesRecorded, 0u);
    waveIn.deliver(stream.data(), 1000);
    ASSERT_EQ(received.size(), 3u);
}

// Frames are paced by the clock: 11 ms give 485, 12 ms give 529 and 69 ms give 3042. All of them
// are counted, but only the four queued blocks (2000 frames) are reported.
TEST_F(HeadlessWaveInTest, FilePlaysInStepWithTheClockThenGoesSilent) {
    ASSERT_TRUE(writeU8Wav("tone.wav", 1500, pattern));
    std::string error;
    ASSERT_TRUE(waveIn.useFile("tone.wav", error)) << error;
    openAndQueue(4);
    ASSERT_EQ(waveIn.start(), kWaveInOk);

    waveIn.poll();
    EXPECT_TRUE(received.empty());
    clock.sleepMs(11);  // 485 sample frames: not yet a block of 500
    waveIn.poll();
    EXPECT_TRUE(received.empty());
    clock.sleepMs(1);  // 529 frames
    waveIn.poll();
    ASSERT_EQ(received.size(), 1u);
    for (int f = 0; f < 500; ++f) {
        ASSERT_EQ(received[0][2 * f], pattern(f, 0)) << f;
        ASSERT_EQ(received[0][2 * f + 1], pattern(f, 1)) << f;
    }
    clock.sleepMs(57);  // 3042 frames in all: the file's 1500, then silence
    waveIn.poll();
    ASSERT_EQ(received.size(), 4u);
    // Block 2 holds frames 1000 to 1499, so its last byte is frame 1499's right sample. Block 3 is
    // all silence at the 8-bit centre 128.
    EXPECT_EQ(received[2][999], pattern(1499, 1));
    EXPECT_EQ(received[3], std::vector<uint8_t>(1000, 128));
    EXPECT_EQ(waveIn.framesRecorded(), 3042u);
}

// A text file and a file that does not exist are both refused, and the device is left without a
// source.
TEST_F(HeadlessWaveInTest, UnreadableFileIsRefused) {
    writeText("noise.wav", "this is not a sound file");
    std::string error;
    EXPECT_FALSE(waveIn.useFile("noise.wav", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(waveIn.useFile("missing.flac", error));
    EXPECT_EQ(waveIn.open(WaveFormat{}, collect), kWaveInNoDevice);
}

// With 4000 frames per file, ended turns true only once the last frame is read, and reads past the
// end give silence. Vorbis is lossy, so its samples are not compared.
TEST(AudioFileSource, ReadsCommonFormatsAsStereo44100) {
    ScopedTempDir dir;
    auto ramp = [](int f, int c) { return static_cast<int16_t>((f * 97 % 65536) - 32768 + c * 256); };
    const struct {
        const char* name;
        int format;
        int rate;
        int channels;
        bool exact;  // lossless at our rate: every sample comes back
    } cases[] = {
        {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, true},
        {"b.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, true},
        {"c.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, false},
        {"d.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 44100, 2, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeSoundFile(c.name, c.format, c.rate, c.channels, 4000, ramp)) << c.name;
        AudioFileSource source;
        std::string error;
        ASSERT_TRUE(source.open(c.name, error)) << c.name << ": " << error;
        std::vector<int16_t> frames(2 * 4000);
        source.readS16(frames.data(), 3999);
        EXPECT_FALSE(source.ended()) << c.name;
        source.readS16(frames.data() + 2 * 3999, 1);
        EXPECT_TRUE(source.ended()) << c.name;
        if (c.exact) {
            for (int f = 0; f < 4000; ++f) {
                ASSERT_EQ(frames[2 * f], ramp(f, 0)) << c.name << " frame " << f;
                ASSERT_EQ(frames[2 * f + 1], ramp(f, 1)) << c.name << " frame " << f;
            }
        }
        source.readS16(frames.data(), 1);
        EXPECT_EQ(frames[0], 0) << c.name << ": silence after the end";
    }
}

// A 22050 Hz mono ramp of step 100 is read at 44100, so output frame f is f * 50 and both channels
// are equal. The 100 source frames give 200 output frames, so ended turns true only after the last
// two.
TEST(AudioFileSource, MonoIsDoubledAndOtherRatesAreInterpolated) {
    ScopedTempDir dir;
    auto ramp = [](int f, int) { return static_cast<int16_t>(f * 100); };
    ASSERT_TRUE(writeSoundFile("half.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 100, ramp));
    AudioFileSource source;
    std::string error;
    ASSERT_TRUE(source.open("half.wav", error)) << error;
    std::vector<int16_t> frames(2 * 198);
    source.readS16(frames.data(), 198);
    for (int f = 0; f < 198; ++f) {
        EXPECT_EQ(frames[2 * f], f * 50) << "frame " << f;
        EXPECT_EQ(frames[2 * f + 1], frames[2 * f]) << "frame " << f;
    }
    EXPECT_FALSE(source.ended());
    source.readS16(frames.data(), 2);
    EXPECT_TRUE(source.ended());
}

// The sample is shifted right by 8 and 128 is added: -1 and -256 both give 127, while 0 and 255
// both give 128.
TEST(AudioFileSource, SixteenBitsBecomeEightByTheirHighByte) {
    const struct {
        int16_t in;
        uint8_t out;
    } cases[] = {{-32768, 0}, {-256, 127}, {-1, 127}, {0, 128}, {255, 128}, {256, 129}, {32767, 255}};
    for (const auto& c : cases) EXPECT_EQ(AudioFileSource::toU8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace lv::test
