// The render command end to end: the built program renders generated sound files, and the
// videos are read back with libavformat.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_files.h"
#include "encode/container.h"
#include "encode/movie_reader.h"
#include "support/run_program.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

namespace fs = std::filesystem;
// Sample rate used both to size the generated song and to turn a frame index into seconds.
constexpr int kRate = 44100;

// A rising tone on the left and a beat on the right, so that the picture moves.
bool writeSong(const std::string& path, int seconds) {
    // Writes a 16-bit PCM stereo WAV of `seconds * kRate` frames, taking each sample from the
    // lambda given the frame index f and the channel c.
    return writeSoundFile(
        path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 2, seconds * kRate, [](int f, int c) {
            const double t = static_cast<double>(f) / kRate;
            // The left channel is a sine whose frequency term rises as 220 + 40t. The right
            // channel flips every 4410 frames (a tenth of a second) between 0.8 and -0.3; for
            // example, f = 4410 gives an odd quotient of 1 and so 0.8.
            const double level =
                c == 0 ? std::sin(2 * M_PI * (220 + 40 * t) * t) : ((f / 4410) % 2 ? 0.8 : -0.3);
            // The envelope runs from 0.2 to 1.0, so sample magnitudes stay at or below 12000, well
            // inside the int16 range.
            return static_cast<int16_t>(12000 * level * (0.6 + 0.4 * std::sin(t * 3)));
        });
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Adds a fixed seed and the data directory to every command line, so that the render and the run
// compared against it draw the same random numbers.
std::string program(const std::string& arguments) {
    return arguments + " --seed 7 --data-dir " + LUMI_DATA_DIR;
}

// A PNG file as RGB bytes.
std::vector<uint8_t> pngRgb(const fs::path& path) {
    // Zero-initialised with the version set, as libpng's simplified reading API requires.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // A file that cannot be read gives an empty vector, which `meanDifference` scores as the worst
    // match.
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
    // Set after the header is read, so that finish_read converts any input to packed 3-byte RGB.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, with no background colour and no colormap.
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return {};
    return rgb;
}

double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Mismatched or empty inputs give 1e9, so any threshold check against them fails.
    if (a.size() != b.size() || a.empty()) return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    // Mean absolute difference per byte; for example, {10,20} against {13,16} gives (3+4)/2 = 3.5.
    return sum / static_cast<double>(a.size());
}

class RenderTest : public ::testing::Test {
  protected:
    ScopedTempDir dir_;
};

// The render brings the sound up with the automatic gain unless told otherwise; the run is
// given the same gain.
TEST_F(RenderTest, FiveSecondsBecomeAnMp4WithBothStreamsAndTheFramesShown) {
    ASSERT_TRUE(writeSong("song.wav", 5));
    ProgramResult render = runProgram(program("render song.wav -o song.mp4 --no-3d"));
    ASSERT_EQ(render.status, 0) << render.output;
    // A headless run over the same 5 s at 60 frames per second with the same automatic gain,
    // dumping every 149th frame into "shown".
    ProgramResult run =
        runProgram(program("--headless --exact-fps --no-3d --audio-file song.wav --frames 300 "
                           "--gain auto --dump-frames shown --dump-every 149"));
    ASSERT_EQ(run.status, 0) << run.output;

    // Decodes the zero-based frames 0 and 148, which are frames 1 and 149 counted from one, into
    // `movie.rgb`.
    const MovieSummary movie = readMovie("song.mp4", {0, 148});
    ASSERT_TRUE(movie.ok);
    EXPECT_EQ(movie.videoStreams, 1);
    EXPECT_EQ(movie.audioStreams, 1);
    EXPECT_EQ(movie.videoFrames, 300) << "5 s at 60 frames a second";
    EXPECT_NEAR(movie.seconds, 5.0, 0.1);
    EXPECT_NEAR(movie.audioSeconds, 5.0, 0.1);
    EXPECT_EQ(movie.width, 640);
    EXPECT_EQ(movie.height, 480);
    ASSERT_EQ(movie.rgb.size(), 2u);
    // Frames 1 and 149 as the run showed them (frame n is written as frame-n.png).
    const std::vector<uint8_t> first = pngRgb("shown/frame-000149.png");
    // A mean difference below 6 per byte leaves room for the lossy video encoding.
    EXPECT_LT(meanDifference(movie.rgb[1], first), 6.0);
    // A one-frame run provides the reference for the movie's first frame.
    ProgramResult firstOnly =
        runProgram(program("--headless --exact-fps --no-3d --audio-file song.wav --frames 1 "
                           "--gain auto --dump-frames one"));
    ASSERT_EQ(firstOnly.status, 0) << firstOnly.output;
    EXPECT_LT(meanDifference(movie.rgb[0], pngRgb("one/frame-000001.png")), 6.0);
}

// With --gain 0 the render shows the sound as recorded, frame for frame as a run does.
TEST_F(RenderTest, FramesDirMatchesDumpFramesAndHashesMatchTheRun) {
    ASSERT_TRUE(writeSong("song.wav", 2));
    // Gain 0 turns off the automatic gain, so that the render matches a run that gives no gain at
    // all; 2 s at 30 fps is 60 frames.
    ProgramResult render = runProgram(
        program("render song.wav --gain 0 --fps 30 --frames-dir rendered --print-frame-hashes"), false);
    ASSERT_EQ(render.status, 0);
    ProgramResult run = runProgram(program("--headless --exact-fps --fps 30 --audio-file song.wav "
                                           "--frames 60 --dump-frames dumped "
                                           "--print-frame-hashes"),
                                   false);
    ASSERT_EQ(run.status, 0);
    // The whole outputs must match, so both must print identical hash lines and nothing else that
    // differs.
    EXPECT_EQ(render.output, run.output);
    EXPECT_NE(render.output.find("frame 60 "), std::string::npos);
    int compared = 0;
    // Each dumped PNG must have a byte-identical file of the same name under "rendered", and the
    // count shows that all 60 frames were compared.
    for (const auto& entry : fs::directory_iterator("dumped")) {
        const fs::path twin = fs::path("rendered") / entry.path().filename();
        ASSERT_TRUE(fs::exists(twin)) << twin;
        EXPECT_EQ(readFile(entry.path()), readFile(twin)) << twin;
        ++compared;
    }
    EXPECT_EQ(compared, 60);
}

TEST_F(RenderTest, OtherContainersGetTheirCodecs) {
    struct Case {
        const char* name;
        const char* video;
        const char* audio;
    };
    // The extension is matched without regard to case, as "a.MKV" shows.
    const Case cases[] = {{"a.MKV", "libx264", "aac"},
                          {"b.webm", "libvpx-vp9", "libopus"},
                          {"c.mp4", "libx264", "aac"}};
    for (const Case& c : cases) {
        const ContainerChoice* choice = containerFor(c.name);
        ASSERT_NE(choice, nullptr) << c.name;
        EXPECT_STREQ(choice->videoEncoder, c.video) << c.name;
        EXPECT_STREQ(choice->audioEncoder, c.audio) << c.name;
    }
    // A name with no extension, an extension on a directory component, an empty name and an
    // unknown extension all give nullptr.
    for (const char* unknown : {"a.avi", "mp4", "dir.mp4/clip", ""})
        EXPECT_EQ(containerFor(unknown), nullptr);

    ASSERT_TRUE(writeSong("song.wav", 1));
    // Scale 2 doubles 640 by 480 to 1280 by 960, and 1 s at 60 frames per second is 60 frames.
    ProgramResult render = runProgram(program("render song.wav -o song.webm --no-3d --scale 2"));
    ASSERT_EQ(render.status, 0) << render.output;
    const MovieSummary movie = readMovie("song.webm");
    EXPECT_EQ(movie.audioStreams, 1);
    EXPECT_EQ(movie.videoFrames, 60);
    EXPECT_EQ(movie.width, 1280);
    EXPECT_EQ(movie.height, 960);
}

TEST_F(RenderTest, EachFailureIsOneLineAndLeavesNoFile) {
    ASSERT_TRUE(writeSong("song.wav", 1));
    // A file that exists but holds no sound, unlike the missing file in the second case.
    std::ofstream("noise.wav") << "not a sound file";
    struct Case {
        const char* arguments;
        const char* message;
        const char* leftOver;  // a file that must not exist afterwards
    };
    const Case cases[] = {
        {"render noise.wav -o out.mp4", "cannot read the audio file 'noise.wav'", "out.mp4"},
        {"render missing.wav -o out.mp4", "cannot read the audio file 'missing.wav'", "out.mp4"},
        {"render song.wav -o no-such-dir/out.mp4", "cannot write 'no-such-dir/out.mp4'",
         "no-such-dir"},
        {"render song.wav -o out.avi", "cannot tell the container of 'out.avi'", "out.avi"},
    };
    for (const Case& c : cases) {
        ProgramResult result = runProgram(program(c.arguments));
        EXPECT_NE(result.status, 0) << c.arguments;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        // Exactly one newline: the failure is reported as a single line and nothing else is
        // printed.
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        EXPECT_FALSE(fs::exists(c.leftOver)) << c.arguments;
    }
}


int exitCode(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal rather than by exiting gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(RenderTest, AFullDiskStopsTheRenderAndRemovesThePartialFile) {
    ASSERT_TRUE(writeSong("song.wav", 20));
    // Output goes to errors.txt, which is read once the process has ended.
    const pid_t pid =
        startProgram(program("render song.wav -o out.mp4 --no-3d"), "errors.txt", 512 * 1024);
    EXPECT_EQ(exitCode(pid), 1);
    const std::string errors = readFile("errors.txt");
    EXPECT_NE(errors.find("cannot write 'out.mp4': File too large (the partial file was removed)"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(fs::exists("out.mp4"));
}

TEST_F(RenderTest, CtrlCLeavesAPlayableFileOfTheFramesDone) {
    // 120 s of sound, so that the render is still running when it is interrupted.
    ASSERT_TRUE(writeSong("song.wav", 120));
    const pid_t pid = startProgram(program("render song.wav -o out.mp4"), "errors.txt");
    // The video is written under a temporary name beside out.mp4 until it is finished.
    auto written = [] {
        uintmax_t size = 0;
        for (const auto& entry : fs::directory_iterator(".")) {
            std::error_code ec;
            // Sums the files named like the temporary ".out.mp4." name; the error_code overload of
            // file_size means a file renamed mid-scan does not throw.
            if (entry.path().filename().string().rfind(".out.mp4.", 0) == 0)
                size += entry.file_size(ec);
        }
        return size;
    };
    // Polls every 10 ms, for at most 60 s, until 300 KiB of video has been written.
    for (int wait = 0; wait < 6000 && written() < 300 * 1024; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGINT);
    // 130 is the conventional 128 plus SIGINT's number 2.
    EXPECT_EQ(exitCode(pid), 130);
    EXPECT_NE(readFile("errors.txt").find("interrupted"), std::string::npos);
    // After the interruption, the final name must hold a readable movie.
    const MovieSummary movie = readMovie("out.mp4");
    ASSERT_TRUE(movie.ok);
    EXPECT_EQ(movie.videoStreams, 1);
    EXPECT_EQ(movie.audioStreams, 1);
    EXPECT_GT(movie.videoFrames, 0);
    // Fewer frames than the 7200 a full render of 120 s at 60 frames per second would have.
    EXPECT_LT(movie.videoFrames, 120 * 60);
    // The audio must have been cut to the length of the video frames that were done, within 0.1 s.
    EXPECT_NEAR(movie.audioSeconds, static_cast<double>(movie.videoFrames) / 60, 0.1);
}

}  // namespace
}  // namespace lv::test
