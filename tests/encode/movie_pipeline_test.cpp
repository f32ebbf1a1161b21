// The render's pipeline: frames encoded on the writer's own thread give the same bytes as
// frames encoded in the caller's, and a failure on either side still ends the video cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/audio_files.h"
#include "encode/movie_writer.h"
#include "platform/common/sound_input.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 64;
constexpr int kHeight = 48;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes `frames` moving pictures (8-bit with a changing palette, or RGB) into `output`.
// The writer's result, with its error.
bool writeMovie(const std::string& output, int32_t queueFrames, bool indexed, int frames,
                std::string& error, int changeSizeAt = -1) {
    MovieSpec spec;
    spec.output = output;
    spec.sound = "sound.wav";
    spec.soundFile = openSoundFile(spec.sound, error);
    if (!spec.soundFile) return false;
    spec.soundFrames = measureSound(spec.soundFile).readable;
    spec.queueFrames = queueFrames;
    MovieWriter writer;
    if (!writer.open(spec, error)) return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    std::vector<uint8_t> palette(768);
    for (int n = 0; n < frames; ++n) {
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + n * 13 + (i >> 6) * n);
        for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i + n * 5);
        const int32_t width = n == changeSizeAt ? kWidth / 2 : kWidth;
        const bool taken = indexed ? writer.write(PresentedFrame{n + 1, width, kHeight, pixels.data(), kWidth,
                                                                 palette.data()})
                                   : writer.write(PresentedRgbFrame{n + 1, width, kHeight, pixels.data()});
        if (!taken) break;
    }
    const bool finished = writer.finish(true);
    error = writer.error();
    return finished;
}

class MoviePipelineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(writeSoundFile("sound.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 44100 * 2,
                                   [](int f, int c) { return static_cast<int16_t>((f * (c + 3) * 37) % 20000 - 10000); }));
    }
    ScopedTempDir dir_;
};

TEST_F(MoviePipelineTest, QueuedFramesGiveTheSameBytesAsFramesEncodedInTurn) {
    struct Case {
        const char* extension;
        bool indexed;
    };
    // MP4 only: Matroska files carry a random segment id, so two of them never match. On a
    // processor with AVX-512 this holds only while x264 is kept off its AVX-512 routines.
    for (const Case c : {Case{".mp4", true}, Case{".mp4", false}}) {
        std::string inTurn;
        std::string queued;
        for (const int32_t depth : {0, 1, 8}) {
            const std::string name = "q" + std::to_string(depth) + c.extension;
            std::string error;
            ASSERT_TRUE(writeMovie(name, depth, c.indexed, 120, error)) << error;
            const std::string bytes = readFile(name);
            ASSERT_GT(bytes.size(), 1000u);
            if (depth == 0) {
                inTurn = bytes;
            } else {
                EXPECT_TRUE(bytes == inTurn) << c.extension << (c.indexed ? " 8-bit" : " RGB")
                                             << ", queue of " << depth << ": " << bytes.size() << " bytes against "
                                             << inTurn.size();
            }
        }
    }
}

TEST_F(MoviePipelineTest, AFrameOfAnotherSizeFailsTheQueuedVideoAndLeavesNoFile) {
    for (const int32_t depth : {0, 8}) {
        std::string error;
        EXPECT_FALSE(writeMovie("changed.mkv", depth, true, 60, error, 30)) << depth;
        EXPECT_EQ(error, "the frames changed size during the run");
        EXPECT_FALSE(fs::exists("changed.mkv"));
        for (const auto& entry : fs::directory_iterator("."))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
}

}  // namespace
}  // namespace lv::test
