// Capture through SDL from the monitor of a PulseAudio null sink on a private server the test
// starts: the sink is unloaded (the device goes away) and loaded again (it comes back); and
// run after run records what plays into the sink.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/capture.h"
#include "audio/capture_ring.h"
#include "audio/sound_frame.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_sound_source.h"
#include "sdl_test_env.h"

// Environment of the test process, handed unchanged to the player shell.
extern char** environ;

namespace lv {
namespace {

using Clock = std::chrono::steady_clock;

// Blocks the device handed back, waiting to be queued again by the test thread.
std::mutex filledMutex;
// Blocks returned through collect, waiting for pumpUntil to add them back to the ring. They are
// guarded by filledMutex along with filledTotal, which counts every block ever returned; only
// TearDown resets it.
std::vector<CaptureBlock*> filled;
int64_t filledTotal = 0;

// Ring callback: it holds the lock only to append and count, and adding the block back to the ring
// happens on the test thread in pumpUntil.
void collect(CaptureBlock* block) {
    std::lock_guard<std::mutex> lock(filledMutex);
    filled.push_back(block);
    ++filledTotal;
}

// Runs a command line, returning its output and whether it succeeded.
bool runCommand(const std::string& command, std::string& output) {
    output.clear();
    // stderr goes to /dev/null, so the output is stdout alone. pclose returns the wait status,
    // which is 0 only for a command that exited with 0.
    std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return false;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    return pclose(pipe) == 0;
}

class PulseCaptureLossTest : public ::testing::Test {
  protected:
    // Skips when pulseaudio or pactl cannot be found or the server does not answer. The server
    // runs from a private mkdtemp folder restricted to its owner, with a script that opens only a
    // native-protocol socket there with anonymous access. PULSE_SERVER and SDL_AUDIODRIVER are set
    // afterwards, so SDL talks to this server.
    void SetUp() override {
        test::useOffscreenDisplay();
        std::string ignored;
        if (!runCommand("command -v pulseaudio && command -v pactl", ignored)) {
            GTEST_SKIP() << "PulseAudio is not installed (pulseaudio, pulseaudio-utils): the "
                            "capture loss test "
                            "against a real sound server is skipped";
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumipulse-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
        const std::string socket = folder_ + "/native";
        std::ofstream(folder_ + "/server.pa")
            << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket << "\n";
        if (!startServer()) {
            GTEST_SKIP()
                << "PulseAudio cannot start here (see " << folder_
                << "/server.log): the capture loss test against a real sound server is skipped";
        }
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        // Each block's header points at its own 2128-byte data array.
        for (auto& block : blocks_) {
            block.header.data = block.data;
            block.header.bufferLength = sizeof block.data;
        }
    }

    void TearDown() override {
        // The order matters. The player is killed first, and platform().sound is cleared before
        // device_ is destroyed, since the second test lends it device_.get(). The device stops
        // before the ring it was started on closes, and the server goes only after its clients.
        // The environment and the shared block list are reset for the next test.
        if (player_ > 0) {
            kill(player_, SIGTERM);
            waitpid(player_, nullptr, 0);
        }
        resetSoundState();
        platform().sound = nullptr;
        if (device_) device_->stop();
        device_.reset();
        ring_.close();
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("PULSE_SERVER");
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
        std::lock_guard<std::mutex> lock(filledMutex);
        filled.clear();
        filledTotal = 0;
    }

    // A server of its own, with its state in the test's folder, answering within 10 s.
    bool startServer() {
        // The server gets only these variables and a fixed PATH, so its runtime and state files
        // land in the test folder.
        const std::string runtime = "XDG_RUNTIME_DIR=" + folder_, home = "HOME=" + folder_,
                          pulseRuntime = "PULSE_RUNTIME_PATH=" + folder_,
                          state = "PULSE_STATE_PATH=" + folder_;
        std::vector<std::string> args = {"pulseaudio",
                                         "-n",
                                         "--daemonize=no",
                                         "--exit-idle-time=-1",
                                         "--use-pid-file=false",
                                         "--disallow-exit=false",
                                         "-F",
                                         folder_ + "/server.pa",
                                         "--log-target=file:" + folder_ + "/server.log"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {runtime, home, pulseRuntime, state, "PATH=/usr/bin:/bin"};
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        // On a failed spawn, server_ goes back to 0 so that TearDown signals no process.
        if (posix_spawnp(&server_, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) {
            server_ = 0;
            return false;
        }
        std::string out;
        // Polls pactl info every 100 ms, 100 times: the 10 s named above.
        for (int i = 0; i < 100; ++i) {
            if (pactl("info", out)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    bool pactl(const std::string& arguments, std::string& output) {
        // The socket is named on pactl's command line because startServer calls this before SetUp
        // exports PULSE_SERVER.
        return runCommand("PULSE_SERVER=unix:" + folder_ + "/native pactl " + arguments, output);
    }

    // Loads the null sink; its monitor is the capture device. Returns the module's number.
    std::string loadSink() {
        // pactl prints the new module's number; a failed load leaves the string empty, which
        // callers assert against.
        std::string index;
        EXPECT_TRUE(
            pactl("load-module module-null-sink sink_name=lumiloss "
                  "sink_properties=device.description=LumiLoss",
                  index));
        while (!index.empty() && (index.back() == '\n' || index.back() == ' ')) index.pop_back();
        return index;
    }

    // Queues the filled blocks again until `done` holds or `seconds` pass; false on time out.
    template <typename Done>
    bool pumpUntil(Done done, double seconds) {
        // Each pass swaps the pending list out under the lock, adds the blocks back outside it,
        // then checks done, so capture keeps having free blocks while the test waits. Returns
        // false once the time runs out.
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            std::vector<CaptureBlock*> again;
            {
                std::lock_guard<std::mutex> lock(filledMutex);
                again.swap(filled);
            }
            for (CaptureBlock* block : again) EXPECT_EQ(ring_.add(*block), BlockResult::Ok);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    int64_t blocksSoFar() {
        std::lock_guard<std::mutex> lock(filledMutex);
        return filledTotal;
    }

    struct TestBlock {
        CaptureBlock header;
        uint8_t data[2128];
    };
    // Ten blocks circulate between the ring and the filled list.
    TestBlock blocks_[10];
    CaptureRing ring_;
    std::string folder_;
    pid_t server_ = 0;
    pid_t player_ = 0;  // plays noise into the sink
    std::unique_ptr<SoundSource> device_;
};

TEST_F(PulseCaptureLossTest, CaptureResumesWithinFiveSecondsOfTheSinkComingBack) {
    const std::string module = loadSink();
    ASSERT_FALSE(module.empty());
    std::string error;
    device_ = createSdlSoundSource({}, error);
    ASSERT_TRUE(device_) << error;
    ASSERT_TRUE(ring_.open(collect));
    // Every block is prepared and queued before the ring starts.
    for (auto& block : blocks_) {
        ASSERT_EQ(ring_.prepare(block.header), BlockResult::Ok);
        ASSERT_EQ(ring_.add(block.header), BlockResult::Ok);
    }
    ASSERT_TRUE(ring_.start());
    // The device is named by "LumiLoss", the description loadSink gives the sink.
    ASSERT_EQ(device_->start(SoundFormat{}, "LumiLoss", ring_), SoundStartResult::Started)
        << device_->lastError();
    // Twenty returned blocks show the monitor records before the sink is removed.
    ASSERT_TRUE(pumpUntil([&] { return blocksSoFar() >= 20; }, 10)) << "the monitor records";

    std::string out;
    // Unloading the module removes the sink and its monitor while capture runs.
    ASSERT_TRUE(pactl("unload-module " + module, out));
    EXPECT_TRUE(pumpUntil([&] { return device_->lost(); }, 5)) << "the device is reported lost";
    const int64_t whileLost = blocksSoFar();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // One block may still arrive after loss is reported.
    EXPECT_LE(blocksSoFar() - whileLost, 1) << "nothing is recorded while the sink is away";

    // A fresh sink with the same name and description. Its module number is not kept, since
    // TearDown stops the server.
    ASSERT_FALSE(loadSink().empty());
    const auto back = Clock::now();
    const int64_t before = blocksSoFar();
    EXPECT_TRUE(pumpUntil([&] { return !device_->lost() && blocksSoFar() >= before + 10; }, 5))
        << "capture goes on within 5 s of the sink coming back";
    // Bounds the time from the reload separately from the pump's own deadline.
    EXPECT_LE(std::chrono::duration<double>(Clock::now() - back).count(), 5.0);
}

// Each run opens capture on the monitor anew: the server lists the program's recording stream
// during every run and none between runs, and every run hears what plays into the sink.
TEST_F(PulseCaptureLossTest, EveryRunRecordsTheMonitor) {
    ASSERT_FALSE(loadSink().empty());
    // exec makes the shell become pacat, so player_ is pacat's pid and TearDown's SIGTERM stops
    // playback. pacat feeds random unsigned 8-bit stereo at 44100 Hz into the sink, so the monitor
    // carries noise.
    std::string command = "PULSE_SERVER=unix:" + folder_ +
                          "/native exec pacat -d lumiloss --raw --format=u8 --channels=2 "
                          "--rate=44100 < /dev/urandom";
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), command.data(), nullptr};
    ASSERT_EQ(posix_spawnp(&player_, "sh", nullptr, nullptr, argv, environ), 0);
    std::string error;
    device_ = createSdlSoundSource({}, error);
    ASSERT_TRUE(device_) << error;
    // The global sound state and settings are reset, and the device is lent to platform() as a raw
    // pointer, which TearDown clears before device_ is freed. Capture is then chosen by the sink's
    // description.
    resetSoundState();
    settings = VisualizerSettings{};
    platform().sound = device_.get();
    chooseCaptureDevice("LumiLoss");
    // Lists the server's recording streams; an empty result means nothing records.
    auto recordingStreams = [&] {
        std::string out;
        pactl("list short source-outputs", out);
        return out;
    };
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        beginRunSound();
        bool heard = false;
        const auto end = Clock::now() + std::chrono::seconds(10);
        // Polls every 5 ms for up to 10 s until a frame's range exceeds 100 on both channels.
        while (!heard && Clock::now() < end) {
            if (updateSoundFrame() == SoundFrameResult::Sound) {
                int32_t left = 0;
                int32_t right = 0;
                soundFrameRanges(sound.frame, left, right);
                heard = left > 100 && right > 100;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(captureIsOpen()) << sound.openFailure;
        EXPECT_TRUE(heard) << "the run hears the noise played into the sink";
        EXPECT_FALSE(recordingStreams().empty()) << "the server lists the run's recording";
        endRunSound();
        std::string between = recordingStreams();
        // The stream may still be listed for a short while after endRunSound, so the list is
        // polled up to 50 times at 100 ms before it must be empty.
        for (int i = 0; i < 50 && !between.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            between = recordingStreams();
        }
        EXPECT_TRUE(between.empty()) << "nothing records between runs: " << between;
    }
}

}  // namespace
}  // namespace lv
