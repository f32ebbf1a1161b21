#include "app/options.h"

#include <CLI/CLI.hpp>

namespace lv {

namespace {

// `render INPUT -o OUTPUT`: the run's own options may follow it.
void addRenderCommand(CLI::App& app, AppOptions& o) {
    CLI::App* render = app.add_subcommand("render", "Render an audio file to a music video (or PNG files)");
    render->fallthrough();
    render->add_option("INPUT", o.renderInput, "The audio file to visualize")->required();
    auto* output = render->add_option("-o,--output", o.renderOutput, "The video file: .mp4, .mkv or .webm");
    render->add_option("--frames-dir", o.framesDir, "Write the frames as PNG files into DIR instead")
        ->excludes(output);
    render->add_option("--crf", o.crf, "Constant quality, 0 (lossless) to 51; lower is better")
        ->check(CLI::Range(0, 51));
    render->add_option("--scale", o.scale, "Enlarge every frame N times, keeping the pixels crisp")
        ->check(CLI::Range(1, 8));
    render->add_flag("--quiet", o.quiet, "Show no progress bar");
    render->callback([&o] { o.render = true; });
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, AppOptions& o) {
    CLI::App app{"Lumivex98: a real-time music visualizer"};
    auto* headless = app.add_flag("--headless", o.headless, "Run without display or sound hardware, on a virtual clock");
    app.add_flag("--windowed", o.windowed, "Show the run in a resizable window instead of full screen");
    app.add_option("--frames", o.frames, "End the run after N frames, as if Escape was pressed")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seed", o.seed, "Seed the random generator with S at every engine start");
    app.add_flag("--demo", o.demo, "Visualize a made-up signal instead of captured sound");
    app.add_option("--video-mode", o.videoMode, "Screen mode: 320 (320x200), 640 (640x480), 800 (800x600)")
        ->check(CLI::IsMember({320, 640, 800}));
    app.add_option("--buffer-size", o.bufferSize, "Work-buffer size: 320, 640 or 800 (implies --unlocked)")
        ->check(CLI::IsMember({320, 640, 800}));
    app.add_flag("--unlocked", o.unlocked, "Let the buffer size differ from the screen size");
    app.add_flag("--no-video", o.noVideo, "Run without setting a video mode or presenting");
    app.add_flag("--text", o.text, "Show the status line with the frame rate");
    app.add_option("--fps", o.fps, "Frame rate limit: 30 or 60")->check(CLI::IsMember({30, 60}));
    app.add_flag("--no-3d", o.no3d, "Do not try the 3D renderer");
    app.add_option("--data-dir", o.dataDir, "Load palettes, images and tables from DIR");
    app.add_flag("--print-frame-hashes", o.printFrameHashes, "Print 'frame N HASH' for every flipped frame");
    app.add_option("--audio-file", o.audioFile, "Visualize (and on the desktop, play) this audio file");
    app.add_option("--audio-device", o.audioDevice, "Capture from the device whose name contains NAME");
    app.add_flag("--list-audio-devices", o.listAudioDevices, "Print the names of the capture devices");
    app.add_option("--dump-frames", o.dumpFramesDir, "Write displayed frames as indexed PNG files into DIR");
    app.add_option("--dump-every", o.dumpEvery, "With --dump-frames, write every K-th frame")
        ->check(CLI::PositiveNumber);
    auto* cdImage = app.add_option("--cd-image", o.cdImage, "Use this BIN/CUE image (FILE.cue) as the CD");
    app.add_option("--cd-device", o.cdDevice, "Use the CD drive at PATH (default: the system's first drive)")
        ->excludes(cdImage);
    app.add_flag("--play-cd", o.playCd, "Play the CD and visualize it while the run lasts");
    app.add_flag("--list-cd-tracks", o.listCdTracks, "Print the CD's tracks and their start times");
    app.add_flag("--exact-fps", o.exactFps,
                 "With --headless: show frame n at exactly n/30 or n/60 s of the sound, as render does, "
                 "instead of every 33 or 16 ms")
        ->needs(headless);
    addRenderCommand(app, o);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return std::nullopt;
}

}  // namespace lv
