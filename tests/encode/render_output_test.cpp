// The render's output side under hostile input and a hostile environment: sound that cannot be
// converted, samples no encoder should see, outputs that are not plain new files, and signals
// in the middle of a render.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_files.h"
#include "encode/movie_reader.h"
#include "support/run_program.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

namespace fs = std::filesystem;

std::string program(const std::string& arguments) {
    return arguments + " --seed 7 --quiet --data-dir " + LUMI_DATA_DIR;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8 & 0xFF));
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A WAV file written byte by byte, so that any rate and channel count can be stored:
// `format` 1 is integer PCM, 3 is float; `samples` are the data chunk's bytes.
bool writeRawWav(const std::string& path, uint16_t format, uint16_t channels, uint32_t rate,
                 uint16_t bits, const std::string& samples) {
    std::string out = "RIFF";
    put32(out, static_cast<uint32_t>(36 + samples.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, format);
    put16(out, channels);
    put32(out, rate);
    const uint32_t blockAlign = channels * (bits / 8u);
    put32(out, static_cast<uint32_t>(static_cast<uint64_t>(rate) * blockAlign));
    put16(out, blockAlign);
    put16(out, bits);
    out += "data";
    put32(out, static_cast<uint32_t>(samples.size()));
    out += samples;
    std::ofstream file(path, std::ios::binary);
    file << out;
    return static_cast<bool>(file);
}

std::string floatBytes(const std::vector<float>& values) {
    std::string bytes(values.size() * sizeof(float), '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// A quiet stereo tone of `seconds` at 44100 Hz.
bool writeSong(const std::string& path, int seconds) {
    return writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, seconds * 44100,
                          [](int f, int c) {
                              return static_cast<int16_t>(
                                  9000 * std::sin(f * (c == 0 ? 0.03 : 0.05)) *
                                  (0.5 + 0.5 * std::sin(f / 9000.0)));
                          });
}

// Files in the current folder, for the check that no temporary file is left behind.
std::vector<std::string> folderNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + " ";
    return text;
}


// The exit status, or 1000 + the signal that ended it; -1 when it is still running after
// `seconds` (it is then killed).
int waitFor(pid_t pid, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class RenderOutputTest : public ::testing::Test {
  protected:
    ScopedTempDir dir_;
};

// Sound the converter cannot take is refused before anything is written, instead of crashing.
TEST_F(RenderOutputTest, SoundThatCannotBeConvertedIsRefusedInOneLine) {
    const std::string pcm(65 * 2 * 4410, '\1');
    const std::string stereo(2 * 2 * 4410, '\1');
    std::vector<float> floats(2 * 4410, 0.25f);
    struct Case {
        const char* name;
        uint16_t format;
        uint16_t channels;
        uint32_t rate;
        uint16_t bits;
        std::string samples;
    };
    const Case cases[] = {
        {"65-channels.wav", 1, 65, 44100, 16, pcm},
        {"rate-2147483647.wav", 1, 2, 2147483647u, 16, stereo},
        {"rate-1476504644.wav", 1, 2, 1476504644u, 16, stereo},
        {"float-956410948.wav", 3, 2, 956410948u, 32, floatBytes(floats)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeRawWav(c.name, c.format, c.channels, c.rate, c.bits, c.samples));
        const auto before = folderNames();
        for (const char* output : {"out.mp4", "out.webm"}) {
            ProgramResult result = runProgram(program(std::string("render ") + c.name + " -o " + output));
            EXPECT_EQ(result.status, 2) << c.name << " " << output << ": " << result.output;
            EXPECT_EQ(lineCount(result.output), 1) << result.output;
            EXPECT_NE(result.output.find(c.name), std::string::npos) << result.output;
            EXPECT_EQ(folderNames(), before) << c.name << ": left " << joined(folderNames());
        }
    }
}

// NaN, infinities, values near the float limit and denormals reach the encoders as clipped
// sound: the render ends in moments with both streams.
TEST_F(RenderOutputTest, HostileFloatSamplesRenderQuickly) {
    std::vector<float> samples;
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(),
                             1e38f,
                             -1e38f,
                             std::numeric_limits<float>::denorm_min(),
                             -std::numeric_limits<float>::denorm_min(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::max(),
                             1e-40f,
                             0.5f};
    for (int i = 0; samples.size() < 2048; ++i) samples.push_back(hostile[(i * 7 + i / 10) % 10]);
    ASSERT_TRUE(writeRawWav("hostile.wav", 3, 2, 44100, 32, floatBytes(samples)));
    for (const char* output : {"out.mkv", "out.webm"}) {
        const pid_t pid = startProgram(program(std::string("render hostile.wav --no-3d -o ") + output),
                                       "errors.txt");
        EXPECT_EQ(waitFor(pid, 60), 0) << output << ": " << readFile("errors.txt");
        const MovieSummary movie = readMovie(output);
        ASSERT_TRUE(movie.ok) << output;
        EXPECT_EQ(movie.audioStreams, 1);
        EXPECT_GT(movie.videoFrames, 0);
    }
}

// What -o names is only ever replaced by a finished video: a failed render leaves it as it
// was, the input is never the output, and nothing that is not a regular file is replaced.
TEST_F(RenderOutputTest, TheOutputIsReplacedOnlyBySuccessAndNeverIsTheInput) {
    ASSERT_TRUE(writeSong("song.wav", 1));
    const std::string song = readFile("song.wav");
    const std::string old = "an old video the user keeps";
    enum class Expect { Video, Refused, Unchanged };
    struct Case {
        const char* what;
        std::function<void()> make;  // makes out.mkv (and what it leads to)
        const char* extra;           // more arguments
        Expect expect;
        const char* checked;  // the file whose content is checked afterwards
    };
    auto keep = [&](const char* name) { std::ofstream(name) << old; };
    const Case cases[] = {
        {"a plain old file, replaced", [&] { keep("out.mkv"); }, "", Expect::Video, "out.mkv"},
        {"a plain old file, render fails", [&] { keep("out.mkv"); }, "--data-dir /no/such/folder",
         Expect::Unchanged, "out.mkv"},
        {"a symlink to a file, replaced through it",
         [&] { keep("kept.mkv"), fs::create_symlink("kept.mkv", "out.mkv"); }, "", Expect::Video,
         "kept.mkv"},
        {"a symlink to a file, render fails",
         [&] { keep("kept.mkv"), fs::create_symlink("kept.mkv", "out.mkv"); },
         "--data-dir /no/such/folder", Expect::Unchanged, "kept.mkv"},
        {"a symlink to the input", [&] { fs::create_symlink("song.wav", "out.mkv"); }, "",
         Expect::Refused, "song.wav"},
        {"a hard link to the input", [&] { fs::create_hard_link("song.wav", "out.mkv"); }, "",
         Expect::Refused, "song.wav"},
        // Only root may make a device node; for other users the symlink to /dev/null below
        // stands for it.
        {"a device node", [&] { ASSERT_TRUE(mknod("out.mkv", S_IFCHR | 0666, makedev(1, 3)) == 0 || geteuid() != 0); },
         "", Expect::Refused, nullptr},
        {"a symlink to a device", [&] { fs::create_symlink("/dev/null", "out.mkv"); }, "",
         Expect::Refused, nullptr},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo("out.mkv", 0666), 0); }, "", Expect::Refused, nullptr},
        {"a folder", [&] { fs::create_directory("out.mkv"); }, "", Expect::Refused, nullptr},
    };
    for (const Case& c : cases) {
        for (const auto& entry : fs::directory_iterator(".")) {
            if (entry.path().filename() != "song.wav") fs::remove_all(entry.path());
        }
        c.make();
        std::ofstream("errors.txt").flush();
        struct stat made {};
        if (geteuid() != 0 && lstat("out.mkv", &made) != 0) continue;  // no device node made
        ASSERT_EQ(lstat("out.mkv", &made), 0) << c.what;
        const auto before = folderNames();
        const pid_t pid =
            startProgram(program(std::string("render song.wav --no-3d -o out.mkv ") + c.extra),
                         "errors.txt");
        const int status = waitFor(pid, 120);
        const std::string errors = readFile("errors.txt");
        EXPECT_EQ(folderNames(), before) << c.what << ": " << joined(folderNames());
        EXPECT_EQ(readFile("song.wav"), song) << c.what;
        struct stat after {};
        ASSERT_EQ(lstat("out.mkv", &after), 0) << c.what << ": out.mkv is gone";
        EXPECT_EQ(after.st_mode & S_IFMT, made.st_mode & S_IFMT) << c.what;
        switch (c.expect) {
            case Expect::Video:
                EXPECT_EQ(status, 0) << c.what << ": " << errors;
                EXPECT_TRUE(readMovie(c.checked).ok) << c.what;
                break;
            case Expect::Unchanged:
                EXPECT_NE(status, 0) << c.what;
                EXPECT_EQ(readFile(c.checked), old) << c.what;
                EXPECT_EQ(errors.find("removed"), std::string::npos) << errors;
                break;
            case Expect::Refused:
                EXPECT_EQ(status, 2) << c.what << ": " << errors;
                EXPECT_EQ(lineCount(errors), 1) << c.what << ": " << errors;
                EXPECT_NE(errors.find("out.mkv"), std::string::npos) << errors;
                EXPECT_EQ(after.st_ino, made.st_ino) << c.what;
                break;
        }
    }
}

// Bytes written so far by a render in progress into its hidden temporary file.
uintmax_t bytesWritten() {
    uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(".")) {
        std::error_code ec;
        if (entry.path().filename().string()[0] == '.' && entry.is_regular_file(ec))
            total += entry.file_size(ec);
    }
    return total;
}

pid_t startLongRender(const char* output) {
    const pid_t pid = startProgram(program(std::string("render song.wav -o ") + output), "errors.txt");
    for (int wait = 0; wait < 6000 && bytesWritten() < 200 * 1024; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid;
}

// Ending signals mid-render, one by one, leave a playable file of the frames done; a second
// one ends at once and leaves nothing but what was there before.
TEST_F(RenderOutputTest, EndingSignalsFinishAPlayableFileOrLeaveNothing) {
    ASSERT_TRUE(writeSong("song.wav", 120));
    struct Case {
        int signal;
        int exitCode;
    };
    for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}, Case{SIGHUP, 129}}) {
        fs::remove("out.mp4");
        const pid_t pid = startLongRender("out.mp4");
        kill(pid, c.signal);
        EXPECT_EQ(waitFor(pid, 60), c.exitCode) << strsignal(c.signal);
        EXPECT_NE(readFile("errors.txt").find("interrupted"), std::string::npos)
            << readFile("errors.txt");
        const MovieSummary movie = readMovie("out.mp4");
        ASSERT_TRUE(movie.ok) << strsignal(c.signal);
        EXPECT_GT(movie.videoFrames, 0);
        EXPECT_LT(movie.videoFrames, 120 * 60);
        EXPECT_NEAR(movie.audioSeconds, static_cast<double>(movie.videoFrames) / 60, 0.1);
        EXPECT_EQ(joined(folderNames()), "errors.txt out.mp4 song.wav ");
    }
    for (const int second : {SIGINT, SIGTERM}) {
        std::ofstream("out.mkv") << "the old one";
        const pid_t pid = startLongRender("out.mkv");
        kill(pid, SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(pid, second);
        const int status = waitFor(pid, 60);
        EXPECT_TRUE(status == 143 || status == 128 + second) << status;
        // The second signal may come after the video was finished; either way the old file
        // is whole or replaced by a playable one, and no temporary file is left.
        EXPECT_TRUE(readFile("out.mkv") == "the old one" || readMovie("out.mkv").ok);
        EXPECT_EQ(joined(folderNames()), "errors.txt out.mkv out.mp4 song.wav ");
    }
}

}  // namespace
}  // namespace lv::test
