/*
 * Exercises the headless sound source's modes and the pieces built on it. Script mode hands the
 * sink only bytes the test delivers while started. File mode plays a decoded file in step with the
 * virtual clock and then goes on with 128 silence. Named devices can be made to fail or report
 * scripted levels, and the level meter reads both. AudioFileSource decodes files with libsndfile
 * formats to 16-bit stereo at 44100 frames per second, interpolating other rates, and toU8 turns
 * samples into the 8-bit bytes the source hands its sink.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/level_meter.h"
#include "platform/common/audio_file.h"
#include "audio_files.h"
#include "platform/headless/headless_sound_source.h"
#include "support/headless_fixture.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

// What a started source hands its sink, in order.
class CollectingSink : public SoundSink {
  public:
    // Appends every delivery, so the vector holds all bytes in arrival order.
    void onSound(const uint8_t* bytes, uint32_t count) override { bytes_.insert(bytes_.end(), bytes, bytes + count); }
    std::vector<uint8_t> bytes_;
};

// Left is frame × 7 modulo 256 and right is 255 minus frame modulo 200, so the channels differ and
// a swap or shift would show.
uint8_t pattern(int frame, int channel) { return static_cast<uint8_t>(channel == 0 ? frame * 7 : 255 - frame % 200); }

class HeadlessSoundSourceTest : public HeadlessTest {
  protected:
    CollectingSink sink_;
    ScopedTempDir dir_;
};

// The fixture's source with neither script nor file behaves as a machine with no input.
TEST_F(HeadlessSoundSourceTest, WithoutASourceTheDefaultFailsLikeAMachineWithoutInput) {
    EXPECT_EQ(soundSource.start(SoundFormat{}, "", sink_), SoundStartResult::NoDevice);
    EXPECT_FALSE(soundSource.isStarted());
}

// Only a default SoundFormat is accepted: one channel or a 22050 rate gives BadFormat. A second
// start gives AlreadyStarted until stop.
TEST_F(HeadlessSoundSourceTest, OnlyTheFixedFormatStartsAndOnlyOnce) {
    soundSource.useScript();
    SoundFormat mono;
    mono.channels = 1;
    EXPECT_EQ(soundSource.start(mono, "", sink_), SoundStartResult::BadFormat);
    SoundFormat slow;
    slow.samplesPerSecond = 22050;
    EXPECT_EQ(soundSource.start(slow, "", sink_), SoundStartResult::BadFormat);
    EXPECT_EQ(soundSource.start(SoundFormat{}, "", sink_), SoundStartResult::Started);
    EXPECT_EQ(soundSource.start(SoundFormat{}, "", sink_), SoundStartResult::AlreadyStarted);
    soundSource.stop();
    EXPECT_EQ(soundSource.start(SoundFormat{}, "", sink_), SoundStartResult::Started) << "startable again";
}

// Bytes delivered before start and after stop are dropped; only the middle delivery reaches the
// sink.
TEST_F(HeadlessSoundSourceTest, ScriptedSoundReachesTheSinkOnlyWhileStarted) {
    soundSource.useScript();
    const uint8_t bytes[4] = {1, 2, 3, 4};
    soundSource.deliver(bytes, 4);
    ASSERT_EQ(soundSource.start(SoundFormat{}, "", sink_), SoundStartResult::Started);
    soundSource.deliver(bytes, 4);
    soundSource.stop();
    soundSource.deliver(bytes, 4);
    EXPECT_EQ(sink_.bytes_, std::vector<uint8_t>(bytes, bytes + 4));
}

TEST_F(HeadlessSoundSourceTest, FilePlaysInStepWithTheClockThenGoesSilentAndFromItsStartEachStart) {
    ASSERT_TRUE(writeU8Wav("tone.wav", 1500, pattern));
    std::string error;
    ASSERT_TRUE(soundSource.useFile("tone.wav", error)) << error;
    for (int round = 0; round < 2; ++round) {
        sink_.bytes_.clear();
        ASSERT_EQ(soundSource.start(SoundFormat{}, "", sink_), SoundStartResult::Started);
        // No virtual time has passed since start, so no frames are due yet.
        soundSource.poll();
        EXPECT_TRUE(sink_.bytes_.empty());
        clock.sleepMs(11);  // 485 sample frames
        // Frames due equal elapsed virtual time since start × 44.1 frames per ms, rounded down: 11
        // ms gives 485.1, so 485. Each frame is two bytes, one per channel.
        soundSource.poll();
        EXPECT_EQ(sink_.bytes_.size(), 2u * 485);
        clock.sleepMs(1);  // 529 frames
        soundSource.poll();
        // 12 ms in all gives 529.2, so 529; the comparison also checks that the second poll
        // continued where the first stopped.
        ASSERT_EQ(sink_.bytes_.size(), 2u * 529);
        for (int f = 0; f < 529; ++f) {
            ASSERT_EQ(sink_.bytes_[2 * f], pattern(f, 0)) << "round " << round << " frame " << f;
            ASSERT_EQ(sink_.bytes_[2 * f + 1], pattern(f, 1)) << "round " << round << " frame " << f;
        }
        clock.sleepMs(57);  // 3042 frames in all: the file's 1500, then silence
        soundSource.poll();
        // 69 ms in all gives 3042.9, so 3042 frames: the file's 1500, then 1542 of silence.
        ASSERT_EQ(sink_.bytes_.size(), 2u * 3042);
        // The last file frame still carries the file's right sample, so silence begins exactly at
        // frame 1500.
        EXPECT_EQ(sink_.bytes_[2 * 1499 + 1], pattern(1499, 1));
        EXPECT_EQ(std::vector<uint8_t>(sink_.bytes_.begin() + 2 * 1500, sink_.bytes_.end()),
                  std::vector<uint8_t>(2 * (3042 - 1500), 128));
        EXPECT_EQ(soundSource.framesRecorded(), 3042u);
        soundSource.stop();
        clock.sleepMs(20);
        soundSource.poll();
        EXPECT_EQ(sink_.bytes_.size(), 2u * 3042) << "nothing is recorded while stopped";
    }
}

// A failed useFile sets error and leaves the source with no input, so start falls back to
// NoDevice.
TEST_F(HeadlessSoundSourceTest, UnreadableFileIsRefused) {
    writeText("noise.wav", "this is not a sound file");
    std::string error;
    EXPECT_FALSE(soundSource.useFile("noise.wav", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(soundSource.useFile("missing.flac", error));
    EXPECT_EQ(soundSource.start(SoundFormat{}, "", sink_), SoundStartResult::NoDevice);
}

// failDevice makes "Line In" refuse to start. Other names match by part in any case, "BUILT-IN
// AUDIO" choosing the monitor device. A refusal leaves startedDevice empty and sets lastError, and
// failList makes listing fail with the given text.
TEST_F(HeadlessSoundSourceTest, DevicesAreChosenByNameAndCanFail) {
    soundSource.failDevice("Line In");
    const struct {
        const char* asked;
        SoundStartResult result;
        const char* started;
    } cases[] = {
        {"microphone", SoundStartResult::Started, "Built-in Microphone"},
        {"BUILT-IN AUDIO", SoundStartResult::Started, "Monitor of Built-in Audio Analog Stereo"},
        {"Line In", SoundStartResult::NoDevice, ""},
        {"no such input", SoundStartResult::NoDevice, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(soundSource.start(SoundFormat{}, c.asked, sink_), c.result) << c.asked;
        EXPECT_EQ(soundSource.startedDevice(), c.started) << c.asked;
        if (c.result != SoundStartResult::Started) {
            EXPECT_FALSE(soundSource.lastError().empty()) << c.asked;
        }
        soundSource.stop();
    }
    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(soundSource.listDevices(names, error));
    EXPECT_EQ(names.size(), 3u);
    soundSource.failList("no sound server");
    EXPECT_FALSE(soundSource.listDevices(names, error));
    EXPECT_EQ(error, "no sound server");
}

// setLevels scripts one reading per level() call, and the last one repeats once the list runs out,
// so 0.75 is read twice.
TEST_F(HeadlessSoundSourceTest, TheMeterReadsTheLoudestSampleOfWhatTheDeviceRecords) {
    soundSource.setLevels("Line In", {0.25F, 1.0F, 0.0F, 0.75F});
    SoundLevelMeter meter;
    EXPECT_EQ(meter.level(), 0.0F) << "nothing measured yet";
    ASSERT_TRUE(meter.start(soundSource, "Line In"));
    EXPECT_EQ(soundSource.startedDevice(), "Line In");
    for (float expected : {0.25F, 1.0F, 0.0F, 0.75F, 0.75F}) EXPECT_FLOAT_EQ(meter.level(), expected);
    // Starting on an unknown device fails after stopping the earlier one, and the meter then reads
    // 0.
    EXPECT_FALSE(meter.start(soundSource, "no such input")) << "the earlier device stops first";
    EXPECT_FALSE(soundSource.isStarted());
    EXPECT_EQ(meter.level(), 0.0F);

    // Sound both sides of the centre line: the farthest sample counts, 0 and 255 alike.
    soundSource.useScript();
    ASSERT_TRUE(meter.start(soundSource, ""));
    const uint8_t quiet[] = {120, 130, 128, 126};
    const uint8_t loud[] = {128, 255, 100, 128};
    soundSource.deliver(quiet, sizeof quiet);
    // A level is the largest distance from 128 over the bytes since the last reading, divided by
    // 128: 120 is 8 away, the largest in quiet.
    EXPECT_FLOAT_EQ(meter.level(), 8.0F / 128);
    soundSource.deliver(loud, sizeof loud);
    soundSource.deliver(quiet, sizeof quiet);
    // The two deliveries since the last reading are pooled: 255 is 127 away, beating 100 at 28 and
    // quiet's 8.
    EXPECT_FLOAT_EQ(meter.level(), 127.0F / 128);
    EXPECT_EQ(meter.level(), 0.0F) << "each reading starts again";
    meter.stop();
    EXPECT_FALSE(soundSource.isStarted());
}

// Each format is written with 4000 frames. ended turns true only once the last frame has been
// read. Lossy Vorbis is checked for length and end only, and any read past the end yields 0.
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

// At 22050 frames per second each input frame spans two output frames, so output frame f sits at
// input position f / 2 and interpolates to f × 50. The mono value is copied to both channels, and
// the 100 input frames give 200 output frames before the end.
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

// The result is the high byte, with its sign kept, plus 128: -256 and -1 both have high byte -1
// and give 127, while 255 gives 128 and 256 gives 129.
TEST(AudioFileSource, SixteenBitsBecomeEightByTheirHighByte) {
    const struct {
        int16_t in;
        uint8_t out;
    } cases[] = {{-32768, 0}, {-256, 127}, {-1, 127}, {0, 128}, {255, 128}, {256, 129}, {32767, 255}};
    for (const auto& c : cases) EXPECT_EQ(AudioFileSource::toU8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace lv::test
