#include "app/render.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>

#include "encode/container.h"
#include "encode/movie_writer.h"
#include "engine/run.h"
#include "platform/common/sound_input.h"

namespace lv {

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void onInterrupt(int) {
    gInterrupted = 1;
}

// Ctrl+C ends the run after the frame being drawn; a second one ends the program at once.
void catchInterrupt() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

int refuse(const std::string& message, int code = 2) {
    std::fprintf(stderr, "lumivex98: render: %s\n", message.c_str());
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
    catchInterrupt();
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
        std::fprintf(stderr, "lumivex98: cannot read the audio file '%s': %s\n", path.c_str(), error.c_str());
        return 2;
    }
    soundRate_ = decoder->rate();
    decoder.reset();
    const SoundLength length = measureSound(input_);
    soundFrames_ = length.readable;
    if (soundFrames_ <= 0) {
        if (length.damaged) {
            std::fprintf(stderr, "lumivex98: cannot read the audio file '%s': %s\n", path.c_str(),
                         length.error.c_str());
        } else {
            std::fprintf(stderr, "lumivex98: the audio file '%s' holds no sound\n", path.c_str());
        }
        return 2;
    }
    if (length.damaged) {
        std::fprintf(stderr,
                     "lumivex98: render: the audio file '%s' cannot be read after %.1f s (%s); "
                     "the video ends there\n",
                     path.c_str(), static_cast<double>(soundFrames_) / soundRate_, length.error.c_str());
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
    movie_ = std::make_unique<MovieWriter>();
    std::string error;
    if (!movie_->open(spec, error)) {
        std::fprintf(stderr, "lumivex98: %s\n", error.c_str());
        return 1;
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
        if (!movie_->finish(wholeSound)) {
            std::fprintf(stderr, "lumivex98: %s (the partial file was removed)\n",
                         movie_->error().c_str());
            return 1;
        }
    }
    if (interrupted) {
        std::fprintf(stderr, "lumivex98: interrupted: '%s' holds the first %" PRId64 " frames\n",
                     target_.c_str(), framesSeen_);
        return 130;
    }
    return 0;
}

}  // namespace lv
