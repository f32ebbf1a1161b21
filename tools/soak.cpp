// Long headless demo runs with particles and the 3D view, unpaced, started one after another
// from the menu window's Run command (the headless toolkit plays the user):
//   soak [--seconds N] [--samples N]
// It samples the resident memory a number of times over the whole time and checks every
// particle after every frame. It fails when memory grows past the warm-up's peak or a particle
// coordinate or speed is not finite.
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "app/program_reset.h"
#include "audio/capture.h"
#include "cdaudio/cd_state.h"
#include "core/particle_pool.h"
#include "core/settings.h"
#include "engine/run.h"
#include "output/screen.h"
#include "platform/common/profile.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/common/profile.h"
#include "platform/headless/headless_messages.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/headless/headless_sound_source.h"
#include "platform/soft3d/raster_device3d.h"
#include "platform/platform.h"
#include "platform/posix/posix_system.h"
#include "platform/soft3d/raster_device3d.h"
#include "shell/application.h"
#include "shell/commands.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Memory that may come and go after warm-up without counting as growth: allocator slack.
constexpr long kGrowthAllowanceKb = 2048;

// Each run ends after this many frames and the menu starts the next: ten seconds or so.
constexpr int64_t kFramesPerRun = 5000;

long residentKb() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return -1;
    long size = 0, resident = 0;
    const int read = std::fscanf(file, "%ld %ld", &size, &resident);
    std::fclose(file);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// The first particle with a coordinate or speed that is not finite; -1 when all are.
int32_t firstNonFiniteParticle() {
    for (int32_t i = 0; i < lv::kParticleCount; ++i) {
        const lv::Particle& p = lv::particlePool.particles[i];
        const float values[] = {p.x, p.y, p.z, p.vx, p.vy, p.vz};
        for (float v : values) {
            if (!std::isfinite(v)) return i;
        }
    }
    return -1;
}

struct Soak {
    double seconds = 3600;
    int32_t samples = 20;
    SteadyClock::time_point start;
    int32_t samplesTaken = 0;
    int64_t frames = 0;
    long warmupPeakKb = 0;
    bool failed = false;
    lv::HeadlessClock* clock = nullptr;

    int32_t runs = 0;

    double elapsed() const {
        return std::chrono::duration<double>(SteadyClock::now() - start).count();
    }
    bool finished() const { return failed || elapsed() >= seconds; }

    // After every frame shown by either output.
    void onFrame() {
        ++frames;
        clock->advance(16);  // time moves as in a paced run, so the timed parts take their turns
        const int32_t bad = firstNonFiniteParticle();
        if (bad >= 0) {
            const lv::Particle& p = lv::particlePool.particles[bad];
            std::printf("FAIL frame %" PRId64
                        ": particle %d is at (%g, %g, %g) moving (%g, %g, %g)\n",
                        frames, bad, p.x, p.y, p.z, p.vx, p.vy, p.vz);
            fail();
            return;
        }
        const double t = elapsed();
        if (t >= seconds * (samplesTaken + 1) / samples) sample(t);
        if (t >= seconds) lv::requestStop();
    }

    // The first fifth of the samples are warm-up; their peak is the ceiling for the rest.
    void sample(double t) {
        ++samplesTaken;
        const long kb = residentKb();
        const bool warmup = samplesTaken <= samples / 5;
        if (warmup && kb > warmupPeakKb) warmupPeakKb = kb;
        std::printf("%7.1f s  %12" PRId64 " frames  RSS %8ld kB%s\n", t, frames, kb,
                    warmup ? "  (warm-up)" : "");
        std::fflush(stdout);
        if (!warmup && kb > warmupPeakKb + kGrowthAllowanceKb) {
            std::printf("FAIL: memory grew from %ld kB after warm-up to %ld kB\n", warmupPeakKb,
                        kb);
            fail();
        }
    }

    void fail() {
        failed = true;
        lv::requestStop();
    }
};

Soak soak;

bool parseArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
            soak.seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--samples") == 0 && hasValue) {
            soak.samples = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    return soak.seconds > 0 && soak.samples >= 5;
}

}  // namespace

int main(int argc, char** argv) {
    if (!parseArguments(argc, argv)) {
        std::fprintf(stderr, "usage: soak [--seconds N (> 0)] [--samples N (>= 5)]\n");
        return 2;
    }
    lv::HeadlessDisplay display;
    lv::HeadlessMessages messages;
    lv::HeadlessClock clock;
    lv::RasterDevice3d device3d(display);
    lv::HeadlessSoundSource soundSource;
    lv::PosixSystemServices system;
    lv::Platform& p = lv::platform();
    p.display = &display;
    p.messages = &messages;
    p.clock = &clock;
    p.device3d = &device3d;
    p.sound = &soundSource;
    p.system = &system;
    clock.set(1000);

    lv::settings.demoMode = true;
    lv::settings.use3dRenderer = true;
    lv::settings.frameRateLimit = 0;
    lv::setFixedSeed(true, 1998);
    soak.clock = &clock;
    display.setFrameObserver({[](const lv::PresentedFrame&) { soak.onFrame(); },
                              [](const lv::PresentedRgbFrame&) { soak.onFrame(); }});

    std::printf("soak: %.0f s of headless demo runs with particles and the 3D view, from the menu\n",
                soak.seconds);
    // The menu: no tip, no CD; the information dialog is closed by the script as it shows.
    lv::Profile profile;
    profile.setInt("Tip", "StartUp", 1);
    lv::cdState.controlsEnabled = false;
    lv::HeadlessToolkit toolkit;
    lv::ShellOptions options;
    options.run = true;
    options.prepareRun = [] {
        ++soak.runs;
        lv::setFrameLimit(kFramesPerRun);
    };
    // Once a run has ended and the menu is idle, the next one starts while time remains.
    std::function<void()> runAgain = [&toolkit, &runAgain] {
        if (soak.finished()) return;
        toolkit.queueCommand(lv::kCmdRun);
        toolkit.queueIdle(runAgain);
    };
    toolkit.queueIdle(runAgain);
    soak.start = SteadyClock::now();
    const int status =
        lv::runApplication({toolkit, toolkit, toolkit, toolkit, profile}, options);
    lv::closeSoundCapture();

    if (status != 0 || !lv::lastRunError().empty()) {
        std::printf("FAIL: the program ended with status %d: %s\n", status, lv::lastRunError().c_str());
        return 1;
    }
    for (const lv::MessageBoxRecord& box : toolkit.messageBoxes()) {
        std::printf("FAIL: the menu said: %s\n", box.text.c_str());
        soak.failed = true;
    }
    if (soak.elapsed() < soak.seconds && !soak.failed) {
        std::printf("FAIL: the runs ended early, after %" PRId64 " frames\n", soak.frames);
        return 1;
    }
    std::printf("soak: %s, %" PRId64 " frames in %d runs in %.1f s (%.0f frames/s)\n",
                soak.failed ? "FAILED" : "passed", soak.frames, soak.runs, soak.elapsed(),
                soak.frames / soak.elapsed());
    return soak.failed ? 1 : 0;
}
