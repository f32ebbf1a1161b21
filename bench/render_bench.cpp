// Whole runs on the headless platform, frame-stepped at 60 frames a second over a sound file:
// the engine alone (8-bit and 3D), and the whole render to H.264 through the built program.
// Counters: frames per second and the multiple of real time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program_reset.h"
#include "audio/audio_files.h"
#include "core/settings.h"
#include "engine/run.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_messages.h"
#include "platform/headless/headless_sound_source.h"
#include "platform/soft3d/raster_device3d.h"
#include "platform/platform.h"
#include "platform/posix/posix_system.h"
#include "platform/soft3d/raster_device3d.h"

namespace {

// Each engine run and each render covers 20 s at 60 frames a second, which is 1200 frames. The
// song holds 20 x 44100 = 882000 sample frames to match.
constexpr int kFps = 60;
constexpr int kSeconds = 20;

// A 20-second song, written once.
const std::string& songPath() {
    // The static local runs the lambda on the first call only. The file in the temporary folder is
    // therefore written once per process, and every benchmark reuses it.
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / "lumibench-song.wav").string();
        lv::test::writeSoundFile(
            p, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, kSeconds * 44100, [](int f, int c) {
                const double t = f / 44100.0;
                // Left: a sine with phase 2π(220 + 40t)t, so its frequency climbs as 220 + 80t Hz,
                // from 220 Hz to 1820 Hz at t = 20. Right: a square wave switching every 4410
                // frames (0.1 s), 0.8 when f / 4410 is odd and -0.3 when even, so f = 5000 gives
                // 0.8.
                const double level = c == 0 ? std::sin(2 * M_PI * (220 + 40 * t) * t)
                                            : ((f / 4410) % 2 ? 0.8 : -0.3);
                // Scaled by 12000, the loudest sample stays well inside int16_t, and -0.3 becomes
                // -3600.
                return static_cast<int16_t>(12000 * level);
            });
        return p;
    }();
    return path;
}

void reportRealTime(benchmark::State& state, int64_t framesPerIteration) {
    // Total frames are frames per iteration times iterations. As rates, both counters are divided
    // by the measured time, so 1200 frames per iteration at 4 s each give 300 fps and an
    // x_realtime of 5.
    const double frames =
        static_cast<double>(framesPerIteration) * static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(frames / kFps, benchmark::Counter::kIsRate);
}

// The engine alone at 640x480, as `--headless --exact-fps` runs it.
void engineRun(benchmark::State& state, bool use3d) {
    // Calling songPath before the loop keeps the one-time write of the song out of the timing.
    const std::string song = songPath();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(LUMI_DATA_DIR);
    constexpr int64_t kFrames = kSeconds * kFps;
    for (auto _ : state) {
        // Every iteration builds fresh platform objects and resets program state before and after,
        // so each run starts alike. The platform is emptied before these locals are destroyed.
        lv::HeadlessDisplay display;
        lv::HeadlessMessages messages;
        lv::HeadlessClock clock;
        lv::PosixSystemServices system;
        lv::HeadlessSoundSource soundSource;
        lv::RasterDevice3d device3d(display);
        std::string error;
        soundSource.useFile(song, error);
        lv::resetProgramState();
        lv::platform() = {&display, &messages, &clock, &soundSource, &system, nullptr, &device3d};
        const uint64_t period = lv::HeadlessClock::framePeriodTicks(kFps);
        // Each presented frame, palettized or RGB, moves the headless clock on by one 1/60 s
        // period, so time advances by frames rather than by the wall clock.
        display.setFrameObserver({[&](const lv::PresentedFrame&) { clock.advanceTicks(period); },
                                  [&](const lv::PresentedRgbFrame&) { clock.advanceTicks(period); }});
        lv::settings.videoMode = 640;
        lv::settings.frameRateLimit = 0;
        lv::settings.use3dRenderer = use3d;
        lv::setFixedSeed(true, 1);
        // This is the same 1200 frames that reportRealTime credits to each iteration.
        lv::setFrameLimit(kFrames);
        lv::runVisualizer();
        lv::resetProgramState();
        lv::platform() = lv::Platform{};
    }
    std::filesystem::current_path(previous);
    reportRealTime(state, kFrames);
}

void BM_Engine640x480Palettized60fps(benchmark::State& s) {
    engineRun(s, false);
}
void BM_Engine640x480With3d60fps(benchmark::State& s) {
    engineRun(s, true);
}

// The built program rendering the song to H.264 at 640x480: `arguments` picks the output.
void renderH264(benchmark::State& state, const char* arguments) {
    const std::string out =
        (std::filesystem::temp_directory_path() / "lumibench-render.mp4").string();
    const std::string command = std::string(LUMI_BINARY) + " render " + songPath() + " -o " + out +
                                " --quiet --seed 1 --data-dir " + LUMI_DATA_DIR + " " + arguments;
    for (auto _ : state) {
        // A non-zero exit status from the built program marks the benchmark as failed.
        if (std::system(command.c_str()) != 0) state.SkipWithError("the render failed");
    }
    std::filesystem::remove(out);
    reportRealTime(state, kSeconds * kFps);
}

void BM_RenderH264_640x480Palettized(benchmark::State& s) {
    renderH264(s, "--no-3d");
}
void BM_RenderH264_640x480With3d(benchmark::State& s) {
    renderH264(s, "");
}

BENCHMARK(BM_Engine640x480Palettized60fps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Engine640x480With3d60fps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderH264_640x480Palettized)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_RenderH264_640x480With3d)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
