// Sound input through SDL, on its dummy audio driver: capture gives silence, playback of a
// file runs at the real rate.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "../audio/audio_files.h"
#include "audio/capture.h"
#include "audio/level_meter.h"
#include "audio/sound_frame.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_sound_source.h"
#include "sdl_test_env.h"

namespace lv {
namespace {

// Blocks handed back by the device, collected from its thread.
struct Received {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::vector<uint8_t>> blocks;

    // Waits until `count` blocks arrived; the limit only keeps a broken backend from hanging.
    bool waitFor(size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(10), [&] { return blocks.size() >= count; });
    }
};
// A plain global, because the ring's callback is a free function with no context. SetUp points it
// at the running test's collector, and TearDown clears it.
Received* received = nullptr;

// Runs on the device's thread. It copies only the recorded bytes of the block under the lock, then
// wakes every waiter.
void collect(CaptureBlock* block) {
    std::lock_guard<std::mutex> lock(received->mutex);
    received->blocks.emplace_back(block->data, block->data + block->bytesRecorded);
    received->arrived.notify_all();
}

// The source records into a queue of four blocks, as capture's queue is fed.
class SdlSoundSourceTest : public ::testing::Test {
protected:
    // The environment is set once, before any source in the suite creates its SDL devices.
    static void SetUpTestSuite() { test::useOffscreenDisplay(); }
    void SetUp() override {
        // Each header is pointed at its own 2000-byte buffer, and that full size is offered for
        // recording.
        received = &received_;
        for (auto& block : blocks_) {
            block.header.data = block.data;
            block.header.bufferLength = sizeof block.data;
        }
    }
    // The device is stopped before the ring is closed, and only then is the collector pointer
    // cleared.
    void TearDown() override {
        if (device_) device_->stop();
        ring_.close();
        received = nullptr;
    }
    // Makes the source, queues every block and starts recording from `device`.
    void openAndStart(const SdlSoundOptions& options, const std::string& device = "") {
        std::string error;
        device_ = createSdlSoundSource(options, error);
        ASSERT_TRUE(device_) << error;
        ASSERT_TRUE(ring_.open(collect));
        for (auto& block : blocks_) {
            ASSERT_EQ(ring_.prepare(block.header), BlockResult::Ok);
            ASSERT_EQ(ring_.add(block.header), BlockResult::Ok);
        }
        ASSERT_TRUE(ring_.start());
        ASSERT_EQ(device_->start(SoundFormat{}, device, ring_), SoundStartResult::Started) << device_->lastError();
    }

    struct TestBlock {
        CaptureBlock header;
        uint8_t data[2000];
    };
    TestBlock blocks_[4];
    CaptureRing ring_;
    Received received_;
    std::unique_ptr<SoundSource> device_;
};

TEST_F(SdlSoundSourceTest, CaptureDeliversFullBlocksOfSilence) {
    openAndStart({});
    ASSERT_TRUE(received_.waitFor(3));
    std::lock_guard<std::mutex> lock(received_.mutex);
    // Every block collected is checked, not just the first three: each is a full 2000 bytes of
    // 128, the silence level for unsigned 8-bit samples.
    for (const auto& block : received_.blocks) EXPECT_EQ(block, std::vector<uint8_t>(2000, 128));
}

TEST_F(SdlSoundSourceTest, DeviceIsChosenByAnyPartOfItsNameInAnyCase) {
    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(listSdlCaptureDevices(names, error)) << error;
    ASSERT_FALSE(names.empty());
    // "AUDIO CAPTURE" is upper case and only part of a listed name, so the match covers both rules
    // at once.
    EXPECT_GE(chooseSoundDevice(names, "AUDIO CAPTURE"), 0);
    EXPECT_LT(chooseSoundDevice(names, "no such device"), 0);

    std::vector<std::string> listed;
    // A new source lists the same names, in the same order, as the free listing function.
    ASSERT_TRUE(createSdlSoundSource({}, error)->listDevices(listed, error)) << error;
    EXPECT_EQ(listed, names);

    openAndStart({}, "AUDIO CAPTURE");
    EXPECT_TRUE(received_.waitFor(1));
}

TEST_F(SdlSoundSourceTest, NoMatchingDeviceFailsToStartAndAStartedOneCannotStartTwice) {
    std::string error;
    device_ = createSdlSoundSource({}, error);
    ASSERT_TRUE(device_);
    // The failed start must name the requested device in its error text.
    EXPECT_EQ(device_->start(SoundFormat{}, "no such device", ring_), SoundStartResult::NoDevice);
    EXPECT_NE(device_->lastError().find("no such device"), std::string::npos);
    SoundFormat mono;
    mono.channels = 1;
    // Mono is refused; the default format is two channels, as the file test reads two bytes per
    // frame.
    EXPECT_EQ(device_->start(mono, "", ring_), SoundStartResult::BadFormat);
    ASSERT_EQ(device_->start(SoundFormat{}, "", ring_), SoundStartResult::Started);
    EXPECT_EQ(device_->start(SoundFormat{}, "", ring_), SoundStartResult::AlreadyStarted);
}

TEST_F(SdlSoundSourceTest, AudioFileIsPlayedAndRecordedAsItPlaysFromItsStartAtEachStart) {
    const std::string path = (std::filesystem::temp_directory_path() / "lumivex98-sdl-file.wav").string();
    // Channel 0 is the frame number and channel 1 counts down by thirds, both cut to a byte. For
    // example, frame 300 gives 44 and 155; past frame 765 the second channel wraps.
    auto sample = [](int frame, int channel) { return static_cast<uint8_t>(channel == 0 ? frame : 255 - frame / 3); };
    // The file holds 44100 / 4 = 11025 frames, more than the 4000 that four blocks of 1000 stereo
    // frames take.
    ASSERT_TRUE(test::writeU8Wav(path, 44100 / 4, sample));
    SdlSoundOptions options;
    options.audioFile = path;
    openAndStart(options);
    ASSERT_TRUE(received_.waitFor(4));
    {
        std::lock_guard<std::mutex> lock(received_.mutex);
        int frame = 0;
        // The four blocks must run on without a gap: block b holds frames 1000*b to 1000*b + 999.
        for (size_t b = 0; b < 4; ++b) {
            for (size_t i = 0; i < 2000; i += 2, ++frame) {
                ASSERT_EQ(received_.blocks[b][i], sample(frame, 0)) << "frame " << frame;
                ASSERT_EQ(received_.blocks[b][i + 1], sample(frame, 1)) << "frame " << frame;
            }
        }
    }

    // Started again, as for the next run: the file plays from its start.
    device_->stop();
    ring_.close();
    ASSERT_TRUE(ring_.open(collect));
    ASSERT_EQ(ring_.prepare(blocks_[0].header), BlockResult::Ok);
    ASSERT_EQ(ring_.add(blocks_[0].header), BlockResult::Ok);
    ASSERT_TRUE(ring_.start());
    ASSERT_EQ(device_->start(SoundFormat{}, "", ring_), SoundStartResult::Started);
    // The fifth block collected is the first one from the new start, and it must begin again at
    // frame 0.
    ASSERT_TRUE(received_.waitFor(5));
    std::filesystem::remove(path);
    std::lock_guard<std::mutex> lock(received_.mutex);
    for (int frame = 0; frame < 1000; ++frame) {
        ASSERT_EQ(received_.blocks[4][2 * frame], sample(frame, 0)) << "frame " << frame;
        ASSERT_EQ(received_.blocks[4][2 * frame + 1], sample(frame, 1)) << "frame " << frame;
    }
}

int warnings = 0;
void countWarning(const char*) { ++warnings; }

TEST_F(SdlSoundSourceTest, AudioFileWithoutASoundOutputIsRecordedUnplayedWithOneWarning) {
    const std::string path = (std::filesystem::temp_directory_path() / "lumivex98-sdl-silent.wav").string();
    auto sample = [](int frame, int channel) { return static_cast<uint8_t>(channel == 0 ? frame : 255 - frame / 3); };
    ASSERT_TRUE(test::writeU8Wav(path, 44100 / 4, sample));
    SdlSoundFaults faults;
    // One failed open makes the output unavailable. The file must still be recorded, with the
    // warning given exactly once.
    faults.failingOpens = 1;  // the output cannot be opened
    SdlSoundOptions options;
    options.audioFile = path;
    options.faults = &faults;
    options.warn = countWarning;
    warnings = 0;
    openAndStart(options);
    ASSERT_TRUE(received_.waitFor(4));
    std::filesystem::remove(path);
    EXPECT_EQ(warnings, 1);
    std::lock_guard<std::mutex> lock(received_.mutex);
    for (int frame = 0; frame < 1000; ++frame) {
        ASSERT_EQ(received_.blocks[0][2 * frame], sample(frame, 0)) << "frame " << frame;
        ASSERT_EQ(received_.blocks[0][2 * frame + 1], sample(frame, 1)) << "frame " << frame;
    }
}

TEST_F(SdlSoundSourceTest, UnreadableAudioFileIsReported) {
    std::string error;
    SdlSoundOptions options;
    options.audioFile = "/nonexistent/song.flac";
    // The file is checked when the source is made, so an unreadable path means no source and a
    // non-empty error.
    EXPECT_FALSE(createSdlSoundSource(options, error));
    EXPECT_FALSE(error.empty());
}

// The dummy audio driver has no named devices: metering one fails cleanly and reads nothing;
// its default device records silence.
TEST(SdlLevelMeterTest, AnUnknownDeviceFailsCleanlyAndTheDefaultIsSilent) {
    test::useOffscreenDisplay();
    std::string error;
    auto source = createSdlSoundSource({}, error);
    ASSERT_NE(source, nullptr) << error;
    SoundLevelMeter meter;
    // The failed start leaves the level at 0, and stopping twice after it is allowed.
    EXPECT_FALSE(meter.start(*source, "no such capture device"));
    EXPECT_EQ(meter.level(), 0.0F);
    meter.stop();
    meter.stop();
    ASSERT_TRUE(meter.start(*source, ""));
    EXPECT_EQ(meter.level(), 0.0F);
    meter.stop();
}

class SdlSoundFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::useOffscreenDisplay(); }
    void SetUp() override {
        // Sound state and settings are reset before and after each test, and the platform is reset
        // after, so that no source pointer outlives its test.
        resetSoundState();
        settings = VisualizerSettings{};
    }
    void TearDown() override {
        resetSoundState();
        platform() = Platform{};
    }
};

TEST_F(SdlSoundFrameTest, CaptureOpensAndTheStepSeesQuietSound) {
    std::string error;
    auto device = createSdlSoundSource({}, error);
    ASSERT_TRUE(device) << error;
    platform().sound = device.get();
    // The first step opens capture but has nothing to measure yet. Later steps are polled until
    // sound arrives or ten seconds pass.
    EXPECT_EQ(updateSoundFrame(), SoundFrameResult::NoSoundYet);
    ASSERT_TRUE(captureIsOpen()) << captureErrorText();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    SoundFrameResult result = SoundFrameResult::NoSoundYet;
    while (result == SoundFrameResult::NoSoundYet && std::chrono::steady_clock::now() < limit) {
        result = updateSoundFrame();
    }
    EXPECT_EQ(result, SoundFrameResult::Quiet) << "the dummy driver records silence";
    // Capture is reset here, while the local device still exists.
    resetSoundState();
}

TEST_F(SdlSoundFrameTest, WithoutACaptureDeviceEveryStepHasNoSoundAndNothingIsSaid) {
    std::string error;
    auto device = createSdlSoundSource({}, error);
    ASSERT_TRUE(device);
    platform().sound = device.get();
    // With a device name that matches nothing, fifty steps must each report no sound, print
    // nothing to either stream, and leave capture closed.
    chooseCaptureDevice("no such device");
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(updateSoundFrame(), SoundFrameResult::NoSoundYet);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(captureIsOpen());
}

}  // namespace
}  // namespace lv
