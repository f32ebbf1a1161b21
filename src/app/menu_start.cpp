#include "app/menu_start.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/cd_commands.h"
#include "app/data_dir.h"
#include "app/options.h"
#include "audio/capture.h"
#include "core/notices.h"
#include "engine/run.h"
#include "platform/common/profile.h"
#include "platform/platform.h"
#include "platform/cd/disc_source.h"
#include "platform/posix/single_instance.h"
#include "platform/sdl/sdl_sound_source.h"
#include "platform/sdl/sdl_toolkit.h"
#include "shell/application.h"
#include "shell/shell_state.h"

namespace lv {

namespace {

void warnLine(const char* text) {
    std::fprintf(stderr, "lumivex98: %s\n", text);
}

// The sound a run records: the disc while it plays, else the audio file of --audio-file (from
// its start each run), else the input chosen in the menu. Between runs the capture devices'
// source is installed, so the audio input choice lists and meters them.
class RunInput {
  public:
    explicit RunInput(const AppOptions& options) : options_(options) {
        std::string error;
        devices_ = createSdlSoundSource({}, error);
        if (!options_.audioFile.empty()) {
            SdlSoundOptions fileOptions;
            fileOptions.audioFile = options_.audioFile;
            fileOptions.warn = &warnLine;
            file_ = createSdlSoundSource(fileOptions, error);
            if (!file_) {
                std::fprintf(stderr, "lumivex98: cannot read the audio file '%s': %s\n",
                             printable(options_.audioFile).c_str(), error.c_str());
            }
        }
        platform().sound = devices_.get();
    }
    ~RunInput() {
        finish();
        platform().sound = nullptr;
    }
    RunInput(const RunInput&) = delete;
    RunInput& operator=(const RunInput&) = delete;

    void prepare() {
        finish();
        setFrameLimit(options_.frames);
        chooseCaptureDevice(shell.audioDevice);
        if (SoundSource* disc = playingCdCapture()) {
            platform().sound = disc;
        } else if (!options_.audioFile.empty()) {
            platform().sound = file_.get();  // null when it could not be read: no sound
        }
    }

    // Closes capture, which stops the source: the next run opens capture on it again.
    void finish() {
        closeSoundCapture();
        platform().sound = devices_.get();
    }

  private:
    const AppOptions& options_;
    std::unique_ptr<SoundSource> devices_;
    std::unique_ptr<SoundSource> file_;
};

void loadProfile(Profile& profile) {
    std::string error;
    if (!profile.load(&error))
        std::fprintf(stderr,
                     "lumivex98: the saved settings were not read, and are left as they are: %s\n",
                     error.c_str());
}

ShellOptions shellOptions(const AppOptions& options) {
    ShellOptions shellOptions;
    shellOptions.file = options.file;
    shellOptions.run = options.runAtStart;
    shellOptions.playCd = options.playCd;
    shellOptions.audioDevice = options.audioDevice;
    shellOptions.demo = options.demo;
    shellOptions.gain = options.gain;
    shellOptions.userGuidePath = findUserGuide();
    // Without a drive or an image the CD controls start off, with a note instead of a box;
    // a named disc, or a drive that fails, still shows its error.
    shellOptions.noCdDrive = options.cdImage.empty() && options.cdDevice.empty() && options.file.empty() &&
                             !options.playCd && !cdDrivePresent();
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
    prepareMenuCd(options);
    RunInput input(options);
    ShellOptions start = shellOptions(options);
    start.prepareRun = [&input] { input.prepare(); };

    const ShellParts parts{instance, *toolkit, *toolkit, *toolkit, profile};
    const int status = runApplication(parts, start);
    input.finish();  // before the disc's recording goes
    releaseMenuCd();
    return status;
}

}  // namespace lv
