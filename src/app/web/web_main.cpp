// lumivex98 in a browser tab: the page calls these with its settings. A run shows on the page's
// canvas and listens to what the page chose; a frame-hash run goes through the headless
// backends, as the desktop's --headless run does, and prints the same lines.
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "app/program_reset.h"
#include "audio/capture.h"
#include "audio/sound_frame.h"
#include "core/settings.h"
#include "engine/run.h"
#include "platform/frame_hash.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_messages.h"
#include "platform/headless/headless_sound_source.h"
#include "platform/platform.h"
#include "platform/web/web_system.h"
#include "platform/soft3d/raster_device3d.h"
#include "platform/web/web_clock.h"
#include "platform/web/web_display.h"
#include "platform/web/web_messages.h"
#include "platform/web/web_sound_source.h"

namespace {

// Each frame's line, as the desktop's --print-frame-hashes prints it.
template <typename Frame>
void printHash(const Frame& frame) {
    std::printf("frame %" PRId64 " %016" PRIx64 "\n", frame.number, lv::frameHash(frame));
}

// The page's settings panel, as the desktop's command line sets them.
void applySettings(int videoMode, int fps, bool demo, bool use3d, bool text, bool locked) {
    lv::VisualizerSettings& s = lv::settings;
    s.videoMode = videoMode;
    s.lockBufferToScreen = locked;
    s.noVideo = false;
    s.textOnScreen = text;
    s.demoMode = demo;
    s.frameRateLimit = fps == 30 ? 33 : 16;
    s.use3dRenderer = use3d;
}

class PageWindow : public lv::RunEventHandler {
public:
    void onRunMessage(const lv::WindowMessage&) override {}
};

lv::WebSystemServices systemServices;

// The backends a run of the page goes through, with the page's system services.
lv::Platform& usePlatform(lv::Display& display, lv::WindowMessages& messages, lv::Clock& clock,
                          lv::Device3d& device3d, lv::SoundSource& sound) {
    lv::Platform& p = lv::platform();
    p.system = &systemServices;
    p.display = &display;
    p.messages = &messages;
    p.clock = &clock;
    p.device3d = &device3d;
    p.sound = &sound;
    return p;
}

}  // namespace

extern "C" {

// Runs `frames` frames at 640x480 and 60 frames a second on the virtual clock with `seed`: the
// demo signal when `audioPath` is empty, else that WAV file of the page's file system. Prints
// each frame's hash as `lumivex98 --headless --print-frame-hashes` does, then
// "hashes done COUNT" (or "hashes failed: WHY"). Returns 0, or 2 when the file cannot be read.
int lumi_web_frame_hashes(int frames, int seed, int use3d, const char* audioPath) {
    lv::resetProgramState();
    lv::HeadlessDisplay display;
    lv::HeadlessMessages messages;
    lv::HeadlessClock clock;
    lv::RasterDevice3d device3d(display);
    lv::HeadlessSoundSource sound;
    const std::string audio = audioPath != nullptr ? audioPath : "";
    std::string error;
    if (!audio.empty() && !sound.useFile(audio, error)) {
        std::printf("hashes failed: cannot read the audio file '%s': %s\n", audio.c_str(), error.c_str());
        return 2;
    }
    lv::Platform& p = usePlatform(display, messages, clock, device3d, sound);
    applySettings(640, 60, audio.empty(), use3d != 0, false, true);
    lv::setFixedSeed(true, static_cast<uint32_t>(seed));
    lv::setFrameLimit(frames);
    int64_t count = 0;
    display.setFrameObserver({[&count](const lv::PresentedFrame& frame) { printHash(frame), ++count; },
                              [&count](const lv::PresentedRgbFrame& frame) { printHash(frame), ++count; }});
    lv::chooseCaptureDevice("");
    PageWindow window;
    lv::runVisualizer(&window);
    lv::closeSoundCapture();
    display.setFrameObserver({});
    p = lv::Platform{};
    std::printf("hashes done %" PRId64 "\n", count);
    return 0;
}

// One run on the page's canvas until Escape, the page's Stop or a failure; with asyncify it
// hands the browser its event loop at every sleep. `seed` makes the run's choices repeat; -1
// takes them from the clock. Returns 0, or the run's exit status with its message printed as
// "run failed: WHY".
int lumi_web_run(int videoMode, int fps, int demo, int use3d, int text, int locked, int seed) {
    static lv::WebDisplay display;
    static lv::WebMessages messages;
    static lv::WebClock clock;
    static lv::RasterDevice3d device3d(display);
    static lv::WebSoundSource sound;
    usePlatform(display, messages, clock, device3d, sound);
    applySettings(videoMode, fps, demo != 0, use3d != 0, text != 0, locked != 0);
    lv::setFixedSeed(seed >= 0, static_cast<uint32_t>(seed));
    lv::setFrameLimit(-1);
    // Each run listens to what the page has chosen now: capture opens again at its first frame
    // outside demo mode, and closes after it, which stops the song or the stream's feed.
    lv::closeSoundCapture();
    lv::chooseCaptureDevice("");
    lv::sound.capturePending = true;
    PageWindow window;
    lv::runVisualizer(&window);
    lv::closeSoundCapture();
    if (!lv::lastRunError().empty()) {
        std::printf("run failed: %s\n", lv::lastRunError().c_str());
        return lv::lastRunExitCode() != 0 ? lv::lastRunExitCode() : 1;
    }
    return 0;
}

}  // extern "C"

int main() {
    // The shipped palettes, pictures and tables are preloaded here.
    if (chdir("/data") != 0) std::printf("lumivex98: the data folder is missing\n");
    return 0;
}
