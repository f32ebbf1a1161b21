// What `lumivex98 render` tells a user on the command line: its help, and one line with the
// right exit status for what it cannot do.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio/audio_files.h"
#include "encode/movie_reader.h"
#include "support/run_program.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

// Each test gets its own temporary folder, which holds files such as song.wav and a.mkv.
class RenderCliTest : public ::testing::Test {
  protected:
    ScopedTempDir dir_;
};

TEST_F(RenderCliTest, HelpListsTheRunOptionsThatApplyAndNoKeys) {
    const ProgramResult help = runProgram("render --help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--seed", "--no-3d", "--fps", "--frames", "--video-mode", "--crf",
                               "--scale", "--preset", "--quiet", "-o,--output"}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << option << "\n" << help.output;
    }
    EXPECT_EQ(help.output.find("Keys during a run"), std::string::npos) << help.output;
    EXPECT_EQ(help.output.find("Escape"), std::string::npos) << help.output;
    // Both help texts are checked for doubled placeholders in their usage lines.
    for (const char* arguments : {"--help", "render --help"}) {
        const ProgramResult text = runProgram(arguments);
        EXPECT_EQ(text.output.find("FILE FILE"), std::string::npos) << arguments;
        EXPECT_EQ(text.output.find("INPUT FILE"), std::string::npos) << arguments;
    }
}

TEST_F(RenderCliTest, WhatCannotBeDoneIsOneLineWithExitTwo) {
    // A tenth of a second of stereo at 44100 Hz. The largest sample, 4409 × 7 = 30863, fits in 16
    // bits.
    ASSERT_TRUE(writeSoundFile("song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 4410,
                               [](int f, int) { return static_cast<int16_t>(f * 7); }));
    struct Case {
        const char* arguments;
        const char* says;
    };
    // Every case must end with status 2. Its message only has to contain the text given, not equal
    // it.
    const Case cases[] = {
        {"render", "Run 'lumivex98 render --help'"},
        {"render --crf 99 song.wav -o a.mp4", "Run 'lumivex98 render --help'"},
        {"render song.wav -o a.mp4 --video-mode 800", "--video-mode 800 needs --no-3d"},
        {"render song.wav -o a.mp4 --video-mode 320", "--video-mode 320 needs --no-3d"},
        {"--list-cd-tracks --cd-image missing.cue", "missing.cue': No such file"},
        {"render song.wav -o a.webm --preset slow", "--preset applies to H.264 videos"},
        {"render song.wav -o a.mp4 --preset quick", "Run 'lumivex98 render --help'"},
    };
    for (const Case& c : cases) {
        const ProgramResult result = runProgram(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments << ": " << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << c.arguments << ": " << result.output;
    }
}

TEST_F(RenderCliTest, VideoModeIsHonouredForTheFlatPicture) {
    ASSERT_TRUE(writeSoundFile("song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 4410,
                               [](int f, int c) {
                                   // Each channel uses its own frequency, so left and right
                                   // differ.
                                   return static_cast<int16_t>(8000 * std::sin(f * (0.01 + c * 0.02)));
                               }));
    struct Case {
        const char* mode;
        int width;
        int height;
    };
    // Each mode is checked against the size of the picture actually encoded, read back from the
    // file.
    for (const Case c : {Case{"800", 800, 600}, Case{"320", 320, 200}}) {
        const ProgramResult result =
            runProgram(std::string("render song.wav -o a.mkv --quiet --no-3d --video-mode ") + c.mode +
                       " --data-dir " + LUMI_DATA_DIR);
        ASSERT_EQ(result.status, 0) << result.output;
        const MovieSummary movie = readMovie("a.mkv");
        EXPECT_EQ(movie.width, c.width);
        EXPECT_EQ(movie.height, c.height);
    }
}

}  // namespace
}  // namespace lv::test
