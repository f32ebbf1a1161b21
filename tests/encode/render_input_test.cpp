// What render and --audio-file read: pipes refused at once, damaged files rendered as far as
// they decode, rates out of range refused, the formats libsndfile does not know decoded with
// FFmpeg, and every refusal one line of our own naming the file. The built program runs under
// a time limit, so that a program that waits for ever fails the test instead of hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_files.h"
#include "encode/encoded_sound.h"
#include "encode/ffmpeg.h"
#include "encode/movie_reader.h"
#include "encode/sound_decoder.h"
#include "encode/sound_track.h"
#include "platform/common/audio_file.h"
#include "platform/common/sound_input.h"
#include "support/run_program.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

namespace fs = std::filesystem;

// The program with a time limit of its own (status 124 when it ran out of time).
ProgramResult run(const std::string& arguments) {
    return runProgram(arguments + " --seed 7 --data-dir " + LUMI_DATA_DIR, true, 120);
}

size_t lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool writeTone(const std::string& path, int format, int rate, double seconds, int channels = 2) {
    return writeSoundFile(path, format, rate, channels, static_cast<int>(seconds * rate), [rate](int f, int c) {
        const double t = static_cast<double>(f) / rate;
        return static_cast<int16_t>(20000 * std::sin(2 * M_PI * (c == 0 ? 330 : 440) * t) * std::sin(M_PI * t));
    });
}

// A 16-bit stereo WAV header announcing `rate`, followed by `frames` frames of a square wave.
void writeWavAtRate(const std::string& path, uint32_t rate, uint32_t frames) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + frames * 4);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(frames * 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const uint16_t v = (i / 50) % 2 ? 0x3000 : 0xD000;
        u16(v);
        u16(v);
    }
}

class RenderInputTest : public ::testing::Test {
  protected:
    ScopedTempDir dir_;
};

// A pipe could be read once only (and opening one waits for a writer): both readers refuse it
// at once, with one line, before anything else happens.
TEST_F(RenderInputTest, APipeIsRefusedAtOnceWhileAWriterWaits) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs and fork() are POSIX";
#else
    ASSERT_TRUE(writeTone("song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1));
    ASSERT_EQ(mkfifo("song.fifo", 0600), 0);
    // A writer that feeds the pipe once, as `cat song.wav > song.fifo &` does.
    const pid_t writer = fork();
    if (writer == 0) {
        const int fd = open("song.fifo", O_WRONLY);
        std::ifstream in("song.wav", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (fd >= 0) (void)!write(fd, bytes.data(), bytes.size());
        _exit(0);
    }
    const char* commands[] = {"render song.fifo -o out.mp4", "--headless --audio-file song.fifo --frames 5"};
    for (const char* command : commands) {
        const ProgramResult result = run(command);
        EXPECT_EQ(result.status, 2) << command << "\n" << result.output;
        EXPECT_NE(result.output.find("cannot read the audio file 'song.fifo': it is not a regular file"),
                  std::string::npos)
            << result.output;
        EXPECT_EQ(lines(result.output), 1u) << result.output;
    }
    EXPECT_FALSE(fs::exists("out.mp4"));
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
#endif
}

// Files that stop decoding half-way into 3 s of sound: an Ogg file cut in half, whose length
// libsndfile cannot find, and a FLAC file whose middle is overwritten, where libsndfile's
// decoder loses its way. The render takes what decodes; a
// decoder's error is told apart from the end of the sound with one line naming the file.
TEST_F(RenderInputTest, AFileThatStopsDecodingIsRenderedAsFarAsItDecodes) {
#ifdef _WIN32
    GTEST_SKIP() << "reads the video back: the Windows FFmpeg has only the encoders and muxers the render writes with";
#else
    struct Case {
        const char* name;
        int format;
        bool cut;               // cut in half, else overwritten in the middle
        const char* warning;    // what the one line of warning says, or null for none
    };
    const Case cases[] = {
        {"half.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, true, nullptr},
        {"damaged.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, false,
         "lumivex98: render: the audio file 'damaged.flac' cannot be read after "},
    };
    for (const Case& c : cases) {
        const std::string whole = std::string("whole-") + c.name;
        // Noise, so that the sound and not the headers fills the file.
        uint32_t seed = 1;
        ASSERT_TRUE(writeSoundFile(whole, c.format, 44100, 2, 3 * 44100, [&seed](int, int) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int16_t>(static_cast<int32_t>(seed >> 16) - 32768);
        }));
        const auto size = fs::file_size(whole);
        fs::copy_file(whole, c.name);
        if (c.cut) {
            fs::resize_file(c.name, size / 2);
        } else {
            std::fstream damage(c.name, std::ios::in | std::ios::out | std::ios::binary);
            damage.seekp(static_cast<std::streamoff>(size / 2));
            damage << std::string(1024, '\xff');
        }
        const std::string output = std::string(c.name) + ".mp4";
        const ProgramResult result = run(std::string("render ") + c.name + " -o " + output + " --no-3d --quiet");
        ASSERT_EQ(result.status, 0) << c.name << "\n" << result.output;
        if (c.warning != nullptr) {
            EXPECT_EQ(result.output.rfind(c.warning, 0), 0u) << result.output;
            EXPECT_EQ(lines(result.output), 1u) << result.output;
        } else {
            EXPECT_EQ(result.output, "");
        }
        const MovieSummary movie = readMovie(output);
        ASSERT_TRUE(movie.ok) << c.name;
        EXPECT_EQ(movie.audioStreams, 1) << c.name;
        EXPECT_GT(movie.videoFrames, 45) << c.name << ": about half of the 3 s";
        EXPECT_LT(movie.videoFrames, 135) << c.name;
        EXPECT_NEAR(movie.audioSeconds, static_cast<double>(movie.videoFrames) / 60, 0.1) << c.name;
    }
#endif
}

// A damaged file is told apart from one that ends: the sound track's read error fails the
// encoding with the decoder's reason, an early end does not.
class EndingDecoder : public SoundDecoder {
public:
    EndingDecoder(int64_t frames, bool fails) : left_(frames), fails_(fails) {}
    int32_t rate() const override { return 44100; }
    int32_t channels() const override { return 2; }
    int64_t frames() const override { return -1; }
    int64_t readFloat(float* out, int64_t count) override {
        if (left_ == 0) return fails_ ? -1 : 0;
        const int64_t n = std::min(count, left_);
        std::fill(out, out + 2 * n, 0.25F);
        left_ -= n;
        return n;
    }
    int64_t readS16(int16_t*, int64_t) override { return -1; }
    std::string error() const override { return "a damaged page"; }

private:
    int64_t left_;
    bool fails_;
};

TEST(SoundTrackInput, AReadErrorFailsTheTrackAndAnEarlyEndDoesNot) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows FFmpeg has only the MP4 and Matroska muxers, not the null one";
#else
    struct Case {
        bool fails;
        bool encodes;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        AVFormatContext* out = nullptr;
        ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, "null", nullptr), 0);
        encode::SoundTrack track;
        track.openInput(std::make_unique<EndingDecoder>(44100, c.fails), 88200);  // it promised 2 s
        std::string error;
        ASSERT_TRUE(track.add(out, "aac", error)) << error;
        ASSERT_GE(avformat_write_header(out, nullptr), 0);
        const int result = track.encodeUntil(2.0);
        EXPECT_EQ(result >= 0, c.encodes) << c.fails;
        EXPECT_EQ(track.readError(), c.fails ? "a damaged page" : "");
        avformat_free_context(out);
    }
#endif
}

// Rates outside 1 kHz to 768 kHz are refused with one line by both readers; the edges are read.
TEST_F(RenderInputTest, RatesOutsideWhatTheConvertersServeAreRefused) {
    struct Case {
        uint32_t rate;
        bool read;
    };
    const Case cases[] = {{1, false}, {999, false}, {1000, true}, {768000, true}, {768001, false},
                          {1470000000, false}};
    for (const Case& c : cases) {
        const std::string name = "rate-" + std::to_string(c.rate) + ".wav";
        // Half a second of sound, at most 2 s of frames at the lowest rates.
        writeWavAtRate(name, c.rate, std::min<uint32_t>(std::max<uint32_t>(c.rate / 2, 1), 400000));
        for (const std::string& command :
             {"render " + name + " -o out.mkv --no-3d --quiet --frames 3", "--headless --no-3d --audio-file " + name + " --frames 3"}) {
            const ProgramResult result = run(command);
            if (c.read) {
                EXPECT_EQ(result.status, 0) << command << "\n" << result.output;
            } else {
                EXPECT_EQ(result.status, 2) << command << "\n" << result.output;
                EXPECT_NE(result.output.find("cannot read the audio file '" + name + "': its sample rate of " +
                                             std::to_string(c.rate) + " Hz is outside"),
                          std::string::npos)
                    << result.output;
                EXPECT_EQ(lines(result.output), 1u) << result.output;
            }
        }
        fs::remove("out.mkv");
    }
}

// Formats libsndfile does not read, written here with FFmpeg's encoders, and videos written by
// the render itself: each is rendered at its whole length with its sound, and heard by a run.
TEST_F(RenderInputTest, FormatsBeyondLibsndfileAreDecodedWithFfmpeg) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows FFmpeg has no decoders or demuxers for MP3, M4A or WMA";
#else
    ASSERT_TRUE(writeTone("song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2));
    ASSERT_EQ(run("render song.wav -o video.mp4 --no-3d --quiet").status, 0);
    ASSERT_EQ(run("render song.wav -o video.mkv --no-3d --quiet").status, 0);
    ASSERT_TRUE(writeEncodedSound("song.m4a", "ipod", "aac", 44100, 2));
    ASSERT_TRUE(writeEncodedSound("song.aac", "adts", "aac", 48000, 2));
    ASSERT_TRUE(writeEncodedSound("song.wma", "asf", "wmav2", 44100, 2));
    ASSERT_TRUE(writeEncodedSound("song.mka", "matroska", "libopus", 48000, 2));
    ASSERT_TRUE(writeTone("silence.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.0001));
    const std::string silentRun = run("--headless --no-3d --exact-fps --audio-file silence.wav --frames 60 --print-frame-hashes").output;

    for (const char* input : {"song.m4a", "song.aac", "song.wma", "song.mka", "video.mp4", "video.mkv"}) {
        const std::string output = std::string("out-") + input + ".mkv";
        const ProgramResult result = run(std::string("render ") + input + " -o " + output + " --no-3d --quiet");
        ASSERT_EQ(result.status, 0) << input << "\n" << result.output;
        EXPECT_EQ(result.output, "") << input;
        const MovieSummary movie = readMovie(output);
        ASSERT_TRUE(movie.ok) << input;
        EXPECT_EQ(movie.audioStreams, 1) << input;
        EXPECT_NEAR(static_cast<double>(movie.videoFrames), 120, 4) << input << ": 2 s at 60 frames a second";
        const ProgramResult heard = run(std::string("--headless --no-3d --exact-fps --audio-file ") + input +
                                        " --frames 60 --print-frame-hashes");
        ASSERT_EQ(heard.status, 0) << input << "\n" << heard.output;
        EXPECT_NE(heard.output, silentRun) << input << ": the run hears the sound";
    }
#endif
}

// What cannot be read is one line in our words that names the file, from both readers.
TEST_F(RenderInputTest, WhatCannotBeReadIsOneLineNamingTheFile) {
    std::ofstream("text.mp3") << "These are the words of a song, not its sound.\n";
    std::ofstream("noise.xyz") << std::string(5000, '\x5a') << "\x01\x02\x03";
    std::ofstream("empty.wav");
    fs::create_directory("folder.wav");
    // A playlist naming another file: FFmpeg would open what the input names; it is refused.
    ASSERT_TRUE(writeTone("segment.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1));
    std::ofstream("list.m3u8") << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nsegment.wav\n#EXT-X-ENDLIST\n";
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"missing.mp3", "there is no such file"},
        {"text.mp3", "it is not in a sound format this program knows"},
        {"noise.xyz", "it is not in a sound format this program knows"},
        {"empty.wav", "the file is empty"},
        {"folder.wav", "it is a folder"},
        {"list.m3u8", "it is not in a sound format this program knows"},
    };
    for (const Case& c : cases) {
        for (const std::string& command : {std::string("render ") + c.file + " -o out.mp4",
                                           std::string("--headless --audio-file ") + c.file + " --frames 3"}) {
            const ProgramResult result = run(command);
            EXPECT_EQ(result.status, 2) << command;
            EXPECT_EQ(result.output, std::string("lumivex98: cannot read the audio file '") + c.file + "': " +
                                         c.reason + "\n")
                << command;
        }
    }
    EXPECT_FALSE(fs::exists("out.mp4"));
}

// The fallback decoder on its own: the sound of an AAC file comes back as it was written, at
// its rate and with its channels, through both kinds of read.
TEST(FfmpegSoundDecoder, DecodesTheToneItWasGiven) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows FFmpeg has no AAC decoder or MP4 demuxer";
#else
    ScopedTempDir dir;
    ASSERT_TRUE(writeEncodedSound("tone.m4a", "ipod", "aac", 44100, 1));
    std::string error;
    auto file = openSoundFile("tone.m4a", error);
    ASSERT_TRUE(file) << error;
    auto decoder = encode::openFfmpegSoundDecoder(file, error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->rate(), 44100);
    EXPECT_EQ(decoder->channels(), 2);
    std::vector<float> samples(2 * 44100 * 2);
    int64_t frames = 0;
    for (int64_t got = 0; (got = decoder->readFloat(samples.data() + 2 * frames, 4096)) > 0;) frames += got;
    EXPECT_NEAR(static_cast<double>(frames), 44100, 2048);
    double peak = 0;
    for (int64_t i = 2756; i < 8269; ++i) peak = std::max(peak, std::abs(static_cast<double>(samples[2 * i])));
    EXPECT_NEAR(peak, 0.7, 0.05) << "the swell is at its top an eighth of a second in";

    auto again = encode::openFfmpegSoundDecoder(file, error);
    ASSERT_TRUE(again);
    std::vector<int16_t> shorts(2 * 4096);
    ASSERT_GT(again->readS16(shorts.data(), 4096), 0);
#endif
}

}  // namespace
}  // namespace lv::test
