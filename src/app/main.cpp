// lumivex98: chooses the backends, applies the command line, and opens the menu window on the
// desktop or runs the visualizer at once headless.
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cd_commands.h"
#include "app/data_dir.h"
#include "app/frame_export.h"
#include "app/menu_start.h"
#include "app/options.h"
#include "app/render.h"
#include "audio/capture.h"
#include "audio/input_gain.h"
#include "core/notices.h"
#include "core/settings.h"
#include "encode/sound_decoder.h"
#include "engine/run.h"
#include "output/screen.h"
#include "platform/display.h"
#include "platform/frame_hash.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_messages.h"
#include "platform/headless/headless_sound_source.h"
#include "platform/platform.h"
#ifdef _WIN32
#include "platform/win/console.h"
#include "platform/win/win_system.h"
#else
#include "platform/posix/posix_system.h"
#endif
#include "platform/sdl/sdl_backends.h"
#include "platform/sdl/sdl_sound_source.h"
#include "platform/soft3d/raster_device3d.h"

namespace {

// The main window's part in a run started from the command line. The run's pump stops it on
// deactivation and on a quit request (the program ends after its run either way); the CD's
// end-of-play notice goes to the CD.
class CommandLineWindow : public lv::RunEventHandler {
public:
    void onRunMessage(const lv::WindowMessage& message) override {
        if (message.kind == lv::MessageKind::MediaNotify) lv::onCdNotice(message);
    }
};

// Everything done with each frame shown, of either output: its hash, its PNG file, the
// render's video; then, on a frame-stepped run, the virtual clock moves on by one frame
// period. A frame that cannot be written ends the run; the error is reported after it.
struct FrameObservers {
    bool printHashes = false;
    lv::FrameExporter& exporter;
    lv::RenderSession& render;
    lv::HeadlessClock* steppedClock = nullptr;
    uint64_t periodTicks = 0;

    template <typename Frame>
    void operator()(const Frame& frame) {
        if (printHashes) std::printf("frame %" PRId64 " %016" PRIx64 "\n", frame.number, lv::frameHash(frame));
        if (exporter.active() && !exporter.write(frame)) lv::requestStop();
        render.onFrame(frame);
        if (steppedClock != nullptr) steppedClock->advanceTicks(periodTicks);
    }
};

void applySettings(const lv::AppOptions& o) {
    lv::VisualizerSettings& s = lv::settings;
    s.videoMode = o.videoMode;
    if (o.bufferSize) s.bufferSize = *o.bufferSize;
    s.lockBufferToScreen = !(o.unlocked || o.bufferSize);
    s.noVideo = o.noVideo;
    s.textOnScreen = o.text;
    s.demoMode = o.demo;
    // A frame-stepped run keeps time by stepping the clock after each frame instead of sleeping.
    s.frameRateLimit = o.exactFps ? 0 : (o.fps == 30 ? 33 : 16);
    s.use3dRenderer = !o.no3d;
    // The sound as recorded, unless asked; a render brings quiet music up by default.
    lv::InputGainSetting gain;
    if (!lv::parseInputGain(o.gain, gain)) gain.automatic = o.render;
    lv::inputGainSetting = gain;
    lv::setFixedSeed(o.seed.has_value(), o.seed.value_or(0));
    lv::setFrameLimit(o.frames);
}

int listAudioDevices() {
    std::vector<std::string> names;
    std::string error;
    if (!lv::listSdlCaptureDevices(names, error)) {
        std::fprintf(stderr, "lumivex98: cannot list the capture devices: %s\n", error.c_str());
        return 1;
    }
    if (names.empty()) std::fprintf(stderr, "lumivex98: no capture devices found\n");
    for (const std::string& name : names) std::printf("%s\n", name.c_str());
    return 0;
}

// --audio-device must name a capture device that is there; otherwise the program says so,
// lists the devices and ends with status 2. Not checked when the device is not used (the
// headless platform, an audio file) or the devices cannot be listed (the run then says why
// it has no sound).
std::optional<int> refuseMissingAudioDevice(const lv::AppOptions& options) {
    if (options.audioDevice.empty() || options.headless || !options.audioFile.empty()) return std::nullopt;
    std::vector<std::string> names;
    std::string error;
    if (!lv::listSdlCaptureDevices(names, error)) return std::nullopt;
    if (lv::chooseSoundDevice(names, options.audioDevice) >= 0) return std::nullopt;
    std::fprintf(stderr, "lumivex98: no capture device matches '%s'; the capture devices are:\n",
                 options.audioDevice.c_str());
    if (names.empty()) std::fprintf(stderr, "  (none)\n");
    for (const std::string& name : names) std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}

lv::RendererChoice rendererChoice(const std::string& name) {
    if (name == "software") return lv::RendererChoice::Software;
    if (name == "opengl") return lv::RendererChoice::OpenGl;
    return lv::RendererChoice::Auto;
}

// Sound input: an audio file or nothing on the headless platform, a capture device (or the
// file, played aloud) on the desktop. False when the audio file cannot be read.
bool installSoundSource(const lv::AppOptions& options, const std::string& audioFileName,
                        const lv::RenderSession& render, lv::HeadlessSoundSource& headless,
                        std::unique_ptr<lv::SoundSource>& desktop) {
    std::string error;
    if (options.headless) {
        const bool opened = render.active() ? headless.useFile(render.input(), error)
                                            : options.audioFile.empty() || headless.useFile(options.audioFile, error);
        if (!opened) {
            std::fprintf(stderr, "lumivex98: cannot read the audio file '%s': %s\n", lv::printable(audioFileName).c_str(),
                         error.c_str());
            return false;
        }
        lv::platform().sound = &headless;
        return true;
    }
    lv::SdlSoundOptions soundOptions;
    soundOptions.audioFile = options.audioFile;
    soundOptions.warn = [](const char* text) { std::fprintf(stderr, "lumivex98: %s\n", text); };
    desktop = lv::createSdlSoundSource(soundOptions, error);
    if (!desktop) {
        std::fprintf(stderr, "lumivex98: cannot read the audio file '%s': %s\n", lv::printable(audioFileName).c_str(),
                     error.c_str());
        return false;
    }
    std::vector<std::string> names;
    const bool listed = options.audioFile.empty() && lv::listSdlCaptureDevices(names, error);
    if (options.audioFile.empty() && !options.demo && !options.playCd && (!listed || names.empty())) {
        std::fprintf(stderr, "lumivex98: no capture device: try --demo, --audio-file FILE or --audio-device monitor\n");
    }
    lv::chooseCaptureDevice(options.audioDevice);
    lv::platform().sound = desktop.get();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The arguments as UTF-8, whatever the system's code page.
    lv::useParentConsole();
    std::vector<std::string> utf8Arguments = lv::commandLineArguments();
    std::vector<char*> utf8Pointers;
    for (std::string& argument : utf8Arguments) utf8Pointers.push_back(argument.data());
    utf8Pointers.push_back(nullptr);
    if (!utf8Arguments.empty()) {
        argc = static_cast<int>(utf8Arguments.size());
        argv = utf8Pointers.data();
    }
#endif
    lv::setFallbackSoundDecoder(&lv::encode::openFfmpegSoundDecoder);
    lv::AppOptions options;
    if (auto exitCode = lv::parseOptions(argc, argv, options)) return *exitCode;
    if (options.listAudioDevices) return listAudioDevices();
    if (!options.render) {
        if (auto exitCode = refuseMissingAudioDevice(options)) return *exitCode;
    }
    lv::RenderSession render;
    if (options.render) {
        if (auto exitCode = render.prepare(options)) return *exitCode;
    }
    // Before --data-dir changes the directory, so a relative name means where we started;
    // messages name the file as the user did.
    const std::string audioFileName = options.render ? options.renderInput : options.audioFile;
    if (!options.audioFile.empty()) options.audioFile = std::filesystem::absolute(options.audioFile).string();
    if (!options.cdImage.empty()) options.cdImage = std::filesystem::absolute(options.cdImage).string();
    if (options.listCdTracks) return lv::listCdTracks(options);

    // Also before --data-dir: the exporter keeps the frame directory as an absolute path.
    lv::FrameExporter frameExporter;
    if (!options.dumpFramesDir.empty()) {
        std::string error;
        if (!frameExporter.open(options.dumpFramesDir, options.dumpEvery, error)) {
            std::fprintf(stderr, "lumivex98: %s\n", error.c_str());
            return 1;
        }
    }

    std::string noData;
    options.dataDir = lv::chooseDataDir(options.dataDir, noData);
    if (!noData.empty()) std::fprintf(stderr, "lumivex98: %s\n", noData.c_str());
    if (!options.dataDir.empty() && chdir(options.dataDir.c_str()) != 0) {
        std::fprintf(stderr, "lumivex98: cannot use data directory '%s': %s\n",
                     lv::printable(options.dataDir).c_str(), std::strerror(errno));
        return 2;
    }
    applySettings(options);
    lv::notices.verbose = options.verbose;

#ifdef _WIN32
    lv::WinSystemServices system;
#else
    lv::PosixSystemServices system;
#endif
    lv::HeadlessDisplay headlessDisplay;
    lv::HeadlessMessages headlessMessages;
    lv::HeadlessClock headlessClock;
    lv::RasterDevice3d headlessDevice3d(headlessDisplay);
    std::unique_ptr<lv::SdlBackends> sdl;

    lv::Platform& p = lv::platform();
    p.system = &system;
    if (options.headless) {
        p.display = &headlessDisplay;
        p.messages = &headlessMessages;
        p.clock = &headlessClock;
        p.device3d = &headlessDevice3d;
    } else {
        std::string error;
        sdl = lv::createSdlBackends({options.windowed, true, rendererChoice(options.renderer)}, error);
        if (!sdl) {
            std::fprintf(stderr,
                         "lumivex98: cannot open the display: %s\n"
                         "lumivex98: --headless runs without one; --demo needs no sound\n",
                         error.c_str());
            return 1;
        }
        if (options.verbose) std::fprintf(stderr, "lumivex98: drawing with %s\n", sdl->rendererDescription().c_str());
        p.display = &sdl->display();
        p.messages = &sdl->messages();
        p.clock = &sdl->clock();
        p.device3d = &sdl->device3d();
    }
    FrameObservers observers{options.printFrameHashes, frameExporter, render,
                             options.exactFps ? &headlessClock : nullptr,
                             lv::HeadlessClock::framePeriodTicks(options.fps)};
    if (options.printFrameHashes || frameExporter.active() || options.exactFps) {
        p.display->setFrameObserver({[&observers](const lv::PresentedFrame& frame) { observers(frame); },
                                     [&observers](const lv::PresentedRgbFrame& frame) { observers(frame); }});
    }
    if (sdl) {
        if (auto exitCode = lv::runMenuWindow(options, *sdl)) return *exitCode;
    }

    lv::HeadlessSoundSource headlessSound;
    std::unique_ptr<lv::SoundSource> desktopSound;
    if (!installSoundSource(options, audioFileName, render, headlessSound, desktopSound)) return 2;
    if (auto exitCode = lv::startCd(options)) return *exitCode;

    CommandLineWindow window;
    lv::runVisualizer(&window);
    lv::closeSoundCapture();
    lv::finishCd();
    std::fflush(stdout);

    if (!lv::lastRunError().empty()) {
        std::fprintf(stderr, "lumivex98: %s\n", lv::lastRunError().c_str());
        return lv::lastRunExitCode();
    }
    if (!frameExporter.error().empty()) {
        std::fprintf(stderr, "lumivex98: %s\n", frameExporter.error().c_str());
        return 1;
    }
    if (!lv::settings.noVideo && lv::outputUnavailable()) {
        const lv::ModeSize mode = lv::modeSize(lv::settings.videoMode);
        std::fprintf(stderr, "lumivex98: cannot open the display in %dx%d with 256 colours\n", mode.width,
                     mode.height);
        return 1;
    }
    if (render.active()) return render.finish();
    return 0;
}
