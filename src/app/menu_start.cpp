#include "app/menu_start.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/cd_commands.h"
#include "app/data_dir.h"
#include "app/options.h"
#include "audio/capture.h"
#include "engine/run.h"
#include "platform/audio_inputs.h"
#include "platform/common/profile.h"
#include "platform/platform.h"
#include "platform/posix/single_instance.h"
#include "platform/sdl/sdl_toolkit.h"
#include "platform/sdl/sdl_wavein.h"
#include "shell/application.h"
#include "shell/shell_state.h"

namespace lv {

namespace {

void warnLine(const char* text) {
    std::fprintf(stderr, "lumivex98: %s\n", text);
}

// The sound a run records: the disc while it plays, else the input chosen in the menu (or
// the audio file of --audio-file), opened afresh before each run.
class RunInput {
  public:
    explicit RunInput(const AppOptions& options) : options_(options) {}
    ~RunInput() { finish(); }
    RunInput(const RunInput&) = delete;
    RunInput& operator=(const RunInput&) = delete;

    void prepare() {
        finish();
        setFrameLimit(options_.frames);
        if (WaveInDevice* disc = playingCdCapture()) {
            platform().waveIn = disc;
            return;
        }
        SdlWaveInOptions waveOptions;
        waveOptions.deviceName = shell.audioDevice;
        waveOptions.audioFile = options_.audioFile;
        waveOptions.warn = &warnLine;
        std::string error;
        device_ = createSdlWaveIn(waveOptions, error);
        if (!device_) {
            std::fprintf(stderr, "lumivex98: cannot read the audio file '%s': %s\n",
                         options_.audioFile.c_str(), error.c_str());
        }
        platform().waveIn = device_.get();
    }

    // Closes capture and the input: the next run opens capture on a new one.
    void finish() {
        closeSoundCapture();
        platform().waveIn = nullptr;
        device_.reset();
    }

  private:
    const AppOptions& options_;
    std::unique_ptr<WaveInDevice> device_;
};

void loadProfile(Profile& profile) {
    std::string error;
    if (!profile.load(&error))
        std::fprintf(stderr, "lumivex98: the saved settings were not read: %s\n", error.c_str());
}

ShellOptions shellOptions(const AppOptions& options) {
    ShellOptions shellOptions;
    shellOptions.file = options.file;
    shellOptions.run = options.runAtStart;
    shellOptions.playCd = options.playCd;
    shellOptions.audioDevice = options.audioDevice;
    shellOptions.demo = options.demo;
    shellOptions.userGuidePath = findUserGuide();
    return shellOptions;
}

}  // namespace

std::optional<int> runMenuWindow(const AppOptions& options, SdlBackends& backends) {
    Profile profile(Profile::defaultPath());
    loadProfile(profile);
    std::string error;
    SingleInstance instance;
    std::unique_ptr<SdlToolkit> toolkit = createSdlToolkit(backends, instance, error);
    if (!toolkit) {
        std::fprintf(
            stderr,
            "lumivex98: the menu window cannot be shown (%s): running the visualizer directly\n",
            error.c_str());
        return std::nullopt;
    }
    std::unique_ptr<AudioInputs> inputs = createSdlAudioInputs();
    platform().audioInputs = inputs.get();
    prepareMenuCd(options);
    RunInput input(options);
    ShellOptions start = shellOptions(options);
    start.prepareRun = [&input] { input.prepare(); };

    const ShellParts parts{instance, *toolkit, *toolkit, *toolkit, profile};
    const int status = runApplication(parts, start);
    input.finish();  // before the disc's recording goes
    releaseMenuCd();
    platform().audioInputs = nullptr;
    return status;
}

}  // namespace lv
