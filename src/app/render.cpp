#include "app/render.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/notices.h"
#include "encode/container.h"
#include "encode/movie_writer.h"
#include "engine/run.h"
#include "platform/common/sound_input.h"

namespace lv {

namespace {

// The signal that asked the render to end, or 0.
volatile std::sig_atomic_t gInterrupted = 0;
// The video's temporary file while it is written, for a second signal to remove.
char gTemporaryFile[4096] = {};

void onInterrupt(int signal) {
    if (gInterrupted == 0) {
        gInterrupted = signal;
        return;
    }
    if (gTemporaryFile[0] != '\0') unlink(gTemporaryFile);
    _exit(128 + signal);
}

// Ctrl+C, SIGTERM and SIGHUP end the run after the frame being drawn, and the video is
// finished with the frames done; a second one removes the unfinished file and ends the
// program at once.
void catchInterrupt(const std::string& temporaryFile) {
    if (temporaryFile.size() < sizeof gTemporaryFile)
        std::memcpy(gTemporaryFile, temporaryFile.c_str(), temporaryFile.size() + 1);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int refuse(const std::string& message, int code = 2) {
    std::fprintf(stderr, "lumivex98: render: %s\n", printable(message).c_str());
    return code;
}

// Options of a run that a render cannot honour, or null.
const char* conflictingOption(const AppOptions& o) {
    if (o.noVideo) return "--no-video";
    if (o.demo) return "--demo";
    if (!o.audioFile.empty()) return "--audio-file";
    if (!o.audioDevice.empty()) return "--audio-device";
    if (!o.dumpFramesDir.empty()) return "--dump-frames";
    if (!o.cdImage.empty() || !o.cdDevice.empty() || o.playCd) return "the CD options";
    return nullptr;
}

}  // namespace

RenderSession::RenderSession() = default;
RenderSession::~RenderSession() = default;

std::optional<int> RenderSession::prepare(AppOptions& options) {
    if (const char* option = conflictingOption(options)) {
        return refuse(std::string(option) + " cannot be used with render");
    }
    if (!options.no3d && options.videoMode != 640) {
        return refuse("--video-mode " + std::to_string(options.videoMode) +
                      " needs --no-3d: the 3D view is always 640x480");
    }
    if (options.renderOutput.empty() && options.framesDir.empty()) {
        return refuse(
            "name the video with -o OUTPUT, or a folder for PNG files with --frames-dir DIR");
    }
    if (!options.framesDir.empty() && options.scale != 1)
        return refuse("--scale applies to videos only");
    if (!options.renderOutput.empty() && containerFor(options.renderOutput) == nullptr) {
        return refuse("cannot tell the container of '" + options.renderOutput + "': name it " +
                      knownContainers());
    }
    if (!options.preset.empty() &&
        (options.renderOutput.empty() ||
         std::string(containerFor(options.renderOutput)->videoEncoder) != "libx264")) {
        return refuse("--preset applies to H.264 videos (.mp4 and .mkv)");
    }

    // The input is opened once; the sound track and the run each read it from its start
    // through a decoder of their own.
    if (auto code = openInput(options.renderInput)) return code;
    if (auto code = openOutput(options)) return code;

    // The render is a frame-stepped headless run of the input.
    wholeFrames_ = (soundFrames_ * options.fps + soundRate_ - 1) / soundRate_;
    plannedFrames_ = options.frames >= 0 ? std::min(options.frames, wholeFrames_) : wholeFrames_;
    options.headless = true;
    options.exactFps = true;
    options.audioFile = std::filesystem::absolute(options.renderInput).string();
    options.frames = plannedFrames_;
    if (!options.framesDir.empty()) {
        options.dumpFramesDir = options.framesDir;
        options.dumpEvery = 1;
    }
    active_ = true;
    catchInterrupt(movie_ ? movie_->temporaryPath() : std::string());
    progress_.start(plannedFrames_, !options.quiet);
    return std::nullopt;
}

// Opens the input and counts the frames that decode: a stream may not say how long it is, and
// a damaged file is rendered up to where it stops decoding, with a warning.
std::optional<int> RenderSession::openInput(const std::string& path) {
    std::string error;
    input_ = openSoundFile(path, error);
    std::unique_ptr<SoundDecoder> decoder = input_ ? openSoundDecoder(input_, error) : nullptr;
    if (!decoder) {
        std::fprintf(stderr, "lumivex98: cannot read the audio file '%s': %s\n", printable(path).c_str(), error.c_str());
        return 2;
    }
    soundRate_ = decoder->rate();
    decoder.reset();
    const SoundLength length = measureSound(input_);
    soundFrames_ = length.readable;
    if (soundFrames_ <= 0) {
        if (length.damaged) {
            std::fprintf(stderr, "lumivex98: cannot read the audio file '%s': %s\n", printable(path).c_str(),
                         printable(length.error).c_str());
        } else {
            std::fprintf(stderr, "lumivex98: the audio file '%s' holds no sound\n", printable(path).c_str());
        }
        return 2;
    }
    if (length.damaged) {
        std::fprintf(stderr,
                     "lumivex98: render: the audio file '%s' cannot be read after %.1f s (%s); "
                     "the video ends there\n",
                     printable(path).c_str(), static_cast<double>(soundFrames_) / soundRate_, printable(length.error).c_str());
    }
    return std::nullopt;
}

std::optional<int> RenderSession::openOutput(const AppOptions& options) {
    if (options.renderOutput.empty()) {
        target_ = options.framesDir;
        return std::nullopt;
    }
    target_ = options.renderOutput;
    MovieSpec spec;
    spec.output = options.renderOutput;
    spec.sound = options.renderInput;
    spec.soundFile = input_;
    spec.soundFrames = soundFrames_;
    spec.fps = options.fps;
    spec.crf = options.crf;
    spec.scale = options.scale;
    if (!options.preset.empty()) spec.preset = options.preset;
    movie_ = std::make_unique<MovieWriter>();
    std::string error;
    if (!movie_->open(spec, error)) {
        std::fprintf(stderr, "lumivex98: %s\n", printable(error).c_str());
        return movie_->refused() ? 2 : 1;
    }
    return std::nullopt;
}

template <typename Frame>
void RenderSession::take(const Frame& frame) {
    if (!active_) return;
    ++framesSeen_;
    if (movie_ && !movie_->write(frame)) requestStop();
    if (gInterrupted != 0) requestStop();
    progress_.update(framesSeen_);
}

void RenderSession::onFrame(const PresentedFrame& frame) {
    take(frame);
}
void RenderSession::onFrame(const PresentedRgbFrame& frame) {
    take(frame);
}

int RenderSession::finish() {
    progress_.end(framesSeen_);
    const bool interrupted = gInterrupted != 0;
    if (movie_) {
        const bool wholeSound = !interrupted && movie_->framesWritten() >= wholeFrames_;
        const bool finished = movie_->finish(wholeSound);
        gTemporaryFile[0] = '\0';
        if (!finished) {
            std::fprintf(stderr, "lumivex98: %s (the partial file was removed)\n",
                         printable(movie_->error()).c_str());
            return 1;
        }
    }
    if (interrupted) {
        std::fprintf(stderr, "lumivex98: interrupted: '%s' holds the first %" PRId64 " frames\n",
                     printable(target_).c_str(), framesSeen_);
        return 128 + gInterrupted;
    }
    return 0;
}

}  // namespace lv
