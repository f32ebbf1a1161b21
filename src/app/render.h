#pragma once
// `lumivex98 render INPUT -o OUTPUT`: a headless run of the whole engine over an audio file,
// frame n drawn from the sound at exactly n/fps seconds, every frame encoded into a video
// with the file's sound (or written as PNG files with --frames-dir).
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/options.h"
#include "app/render_progress.h"
#include "platform/display.h"

namespace lv {

class MovieWriter;
class SoundFile;

class RenderSession {
public:
    RenderSession();
    ~RenderSession();

    // Checks the render's options, reads the input's length and creates the output, before the
    // run; then turns `options` into the frame-stepped headless run of the input. An exit code
    // (after a one-line message) when the render cannot start.
    std::optional<int> prepare(AppOptions& options);
    bool active() const { return active_; }
    // The input, opened once by prepare(): the run reads its sound from it.
    const std::shared_ptr<SoundFile>& input() const { return input_; }

    // Every frame the run shows, after the frame's hash and PNG file.
    void onFrame(const PresentedFrame& frame);
    void onFrame(const PresentedRgbFrame& frame);

    // After the run: ends the video (or removes it after a failure). The exit code.
    int finish();

private:
    template <typename Frame>
    void take(const Frame& frame);
    std::optional<int> openInput(const std::string& path);
    std::optional<int> openOutput(const AppOptions& options);

    bool active_ = false;
    std::unique_ptr<MovieWriter> movie_;
    std::shared_ptr<SoundFile> input_;
    int64_t soundFrames_ = 0;  // the input's frames that decode
    int32_t soundRate_ = 0;
    std::string target_;       // the video file or the frame directory, for messages
    int64_t wholeFrames_ = 0;  // frames that cover the whole sound
    int64_t plannedFrames_ = 0;
    int64_t framesSeen_ = 0;
    RenderProgress progress_;
};

}  // namespace lv
