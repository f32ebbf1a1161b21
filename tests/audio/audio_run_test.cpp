/*
 * Checks how the engine ends a frame burst when it runs on sound from a file. Each test writes a
 * U8 WAV whose content is shaped to hit one rule: steady music, silence then music, or long loud
 * stretches. `burstFrames` runs a single burst on the file, and the test then checks the frame
 * count and the engine's internal counters. The last two tests run the built program as a shell
 * command, to check that file-driven headless runs repeat exactly and that an unreadable file
 * gives status 2.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstdlib>
#include <string>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "audio_files.h"
#include "engine/engine_internals.h"
#include "support/headless_fixture.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

constexpr int kRate = 44100;

// Unsigned samples of a tone around the centre line with the given peak-to-peak range.
uint8_t tone(int frame, int range) {
    // A 220 Hz sine centred on 128. A range of 100 swings the samples from 78 to 178.
    return static_cast<uint8_t>(128 + std::lround(range / 2.0 * std::sin(frame * 2 * std::numbers::pi * 220 / kRate)));
}

class AudioRunTest : public HeadlessTest {
protected:
    // Runs one frame burst on the given file and returns the frames it presented.
    int64_t burstFrames(const std::string& file) {
        // The setup must run in this order: choose the sound file, open the screen, then start the
        // engine. Teardown runs in reverse after the frame count is read.
        std::string error;
        EXPECT_TRUE(soundSource.useFile(file, error)) << error;
        EXPECT_TRUE(openScreen());
        EXPECT_TRUE(startEngine());
        setFrameLimit(-1);
        runFrameBurst();
        const int64_t frames = presentedFrameCount();
        stopEngine();
        closeScreen();
        return frames;
    }
    ScopedTempDir dir_;
};

TEST_F(AudioRunTest, SteadyMusicRunsTheWholeBurst) {
    ASSERT_TRUE(writeU8Wav("steady.wav", 20 * kRate, [](int f, int) { return tone(f, 100); }));
    EXPECT_GE(burstFrames("steady.wav"), engineConstants.minFramesPerBurst);
    EXPECT_EQ(engineInternals.loudCounter, 0);
    EXPECT_EQ(engineInternals.silenceCounter, 0);
}

TEST_F(AudioRunTest, MusicReturningAfterSilenceEndsTheBurst) {
    // Two seconds of silence (about 125 frames), then music.
    ASSERT_TRUE(writeU8Wav("return.wav", 20 * kRate, [](int f, int) {
        return f < 2 * kRate ? uint8_t{128} : tone(f, 100);
    }));
    const int64_t frames = burstFrames("return.wav");
    EXPECT_GT(frames, 2 * 1000 / 16);
    // Two seconds at about 16 ms a frame is 125 frames; the margin of 6 allows for the frames it
    // takes music to register.
    EXPECT_LT(frames, 2 * 1000 / 16 + 6) << "ends on the second sound frame after the silence";
    EXPECT_EQ(engineInternals.silenceCounter, 0);
    EXPECT_FALSE(engineInternals.musicReturned);
}

TEST_F(AudioRunTest, MoreThanSixtyFourLoudFramesEndTheBurst) {
    ASSERT_TRUE(writeU8Wav("loud.wav", 20 * kRate, [](int f, int c) {
        // A full-scale square wave that flips every 50 samples. The two channels are in opposite
        // phase, so every frame is loud.
        return static_cast<uint8_t>((f / 50 + c) % 2 == 0 ? 0 : 255);
    }));
    const int64_t frames = burstFrames("loud.wav");
    EXPECT_GT(frames, engineConstants.loudFramesPerChange);
    EXPECT_LT(frames, engineConstants.loudFramesPerChange + 6) << "the first frames have no sound yet";
    EXPECT_EQ(engineInternals.loudCounter, 0);
}

TEST_F(AudioRunTest, ProgramRunsAnAudioFileHeadlessAndTheSameWayTwice) {
    // The right channel is 40 samples ahead of the left. The range grows from 60 to 192 by the
    // last frame, since 132299 / 1000 = 132.
    ASSERT_TRUE(writeU8Wav("song.wav", 3 * kRate, [](int f, int c) { return tone(f + 40 * c, 60 + f / 1000); }));
    const std::string command = std::string(LUMI_BINARY) + " --headless --frames 600 --seed 1 --audio-file " +
                                (dir_.path() / "song.wav").string() + " --print-frame-hashes > ";
    for (const char* out : {"first.txt", "second.txt"}) {
        const int status = std::system((command + out).c_str());
#ifdef _WIN32
        ASSERT_EQ(status, 0);  // the exit code itself
#else
        // On POSIX, system returns a wait status, so the exit code is taken out only after a
        // normal exit is confirmed.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
#endif
    }
    // A file that cannot be opened reads as empty text, so the comparison below fails instead of
    // crashing.
    auto read = [](const char* name) {
        std::string text;
        if (std::FILE* f = std::fopen(name, "r")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    };
    const std::string first = read("first.txt");
    EXPECT_NE(first.find("frame 600 "), std::string::npos);
    EXPECT_EQ(first, read("second.txt"));
}

TEST_F(AudioRunTest, ProgramRefusesAnUnreadableAudioFile) {
    writeText("broken.wav", "no sound here");
    const std::string command = std::string(LUMI_BINARY) + " --headless --frames 10 --audio-file " +
                                (dir_.path() / "broken.wav").string() + " 2> err.txt";
    const int status = std::system(command.c_str());
#ifdef _WIN32
    EXPECT_EQ(status, 2);  // the exit code itself
#else
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
#endif
}

}  // namespace
}  // namespace lv::test
