/*
 * Parses the command line into AppOptions with CLI11. It covers the options of a run and a
 * "render" subcommand, whose unmatched options fall through to the top level. Validators reduce a
 * bad value to one sentence after the option's name. parseOptions returns an exit code when the
 * program must end at once (help, version or a usage error) and nothing when it should go on with
 * the parsed options.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "audio/input_gain.h"

namespace lv {

namespace {

// Shown as the footer of the top-level --help.
constexpr const char* kKeysHelp = R"(Keys during a run:
  Escape     end the run
  Space      change everything at random
  F / W / D  next flame / wave / display mode
  P          next palette
  T          next colour scheme
  A          next translation table
  X          show the next image
  L          lock (no automatic changes) / unlock
Switching to another application ends the run.

Exit status: 0 done, 1 the run could not be shown or a frame could not be written,
2 a usage error or an unreadable input, 111 no memory for the image palettes.
)";

// The render subcommand's help footer, listing the top-level options that still apply after INPUT
// through fallthrough.
constexpr const char* kRenderHelp = R"(Options of a run that apply to a render (after INPUT):
  --seed S           the same seed, sound and options give the same video
  --no-3d            the flat 8-bit picture instead of the 3D view
  --video-mode MODE  with --no-3d: 320 (320x200), 640 (640x480) or 800 (800x600);
                     the 3D view is always 640x480
  --fps FPS          frames a second, 30 or 60 (default 60); frame n shows the sound at n/FPS s
  --frames N         render only the first N frames
  --data-dir DIR     load palettes, images and tables from DIR
  --gain DB|auto     input gain; auto by default in a render, --gain 0 for the exact picture
  --print-frame-hashes, --verbose, --text, --buffer-size SIZE, --unlocked

Exit status: 0 done, 1 a frame could not be encoded or written, 2 a usage error, an unreadable
input or an output that may not be replaced; 130, 143 or 129 after Ctrl+C, SIGTERM or SIGHUP,
with a playable video of the frames done.
)";

// Validators whose failures read as one plain sentence after the option's name.
CLI::Validator oneOf(std::initializer_list<int> values, const std::string& text) {
    // Copied into a vector because the lambda outlives the initializer_list's backing array, which
    // ends with this call.
    const std::vector<int> allowed(values);
    return CLI::Validator(
        [allowed, text](std::string& value) -> std::string {
            for (int v : allowed) {
                // The text is compared exactly, so "0320" or " 320" is refused even though it
                // reads as 320.
                if (value == std::to_string(v)) return {};
            }
            // For CLI11 a non-empty string is the failure message and an empty one is a pass.
            return "must be " + text + ", not '" + value + "'";
        },
        "");
}

CLI::Validator wholeNumberFrom(long long least) {
    return CLI::Validator(
        [least](std::string& value) -> std::string {
            char* end = nullptr;
            const long long v = std::strtoll(value.c_str(), &end, 10);
            // Refuses empty text, trailing characters ("12x" stops at 'x') and values below the
            // bound: with least 1, "0" fails and "1" passes.
            if (value.empty() || end == nullptr || *end != '\0' || v < least) {
                return "must be a whole number of " + std::to_string(least) + " or more, not '" + value + "'";
            }
            return {};
        },
        "");
}

CLI::Validator notEmpty() {
    return CLI::Validator(
        [](std::string& value) -> std::string { return value.empty() ? "must not be empty" : std::string(); }, "");
}

// One plain line for a usage error, and where to look: the render's own help for a render.
int usageError(const CLI::ParseError& e, bool rendering) {
    std::string text = e.what();
    // Falls back to a fixed sentence when CLI11 gives no text.
    if (text.empty()) text = "the command line is not understood";
    std::fprintf(stderr, "lumivex98: %s\nRun 'lumivex98%s --help' for the options.\n", text.c_str(),
                 rendering ? " render" : "");
    return kUsageErrorExit;
}

// `render INPUT -o OUTPUT`: the run's own options may follow it.
void addRenderCommand(CLI::App& app, AppOptions& o) {
    CLI::App* render = app.add_subcommand("render", "Render an audio file to a music video (or PNG files)");
    // Options that render does not know are matched against the top-level app, so the run's
    // options may follow INPUT.
    render->fallthrough();
    render->footer(kRenderHelp);
    // An empty type name keeps a type label out of the help line; INPUT must be given.
    render->add_option("INPUT", o.renderInput, "The audio file to visualize")->type_name("")->required();
    auto* output = render->add_option("-o,--output", o.renderOutput, "The video file FILE: .mp4, .mkv or .webm")->type_name("FILE");
    render->add_option("--frames-dir", o.framesDir, "Write the frames as PNG files into DIR instead")->type_name("DIR")
        ->excludes(output);
    render->add_option("--crf", o.crf, "Constant quality, 0 (lossless) to 51; lower is better")
        ->type_name("N")
        ->check(wholeNumberFrom(0))
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                // Runs after wholeNumberFrom(0) has passed, so strtol reads the whole value and
                // the two checks together allow 0 to 51.
                return std::strtol(value.c_str(), nullptr, 10) <= 51 ? std::string() : "must be 51 or less, not '" + value + "'";
            },
            ""));
    render->add_option("--scale", o.scale, "Enlarge every frame N times, keeping the pixels crisp")
        ->type_name("N")
        ->check(oneOf({1, 2, 3, 4, 5, 6, 7, 8}, "a whole number from 1 to 8"));
    render->add_option("--preset", o.preset, "H.264's speed (default veryfast); slower makes smaller files")
        ->type_name("NAME")
        ->check(CLI::IsMember({"ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow", "slower",
                               "veryslow"}));
    render->add_flag("--quiet", o.quiet, "Show no progress bar");
    // Runs only when the render subcommand was parsed, so o.render is set just for a render.
    render->callback([&o] { o.render = true; });
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, AppOptions& o) {
    CLI::App app{"Lumivex98: a real-time music visualizer. On the desktop it opens its menu window;\n"
                 "--headless runs the visualizer at once, without one."};
    app.footer(kKeysHelp);
    app.set_version_flag("--version", "lumivex98 " LUMI_VERSION);
    auto* headless = app.add_flag("--headless", o.headless, "Run without display or sound hardware, on a virtual clock");
    app.add_flag("--windowed", o.windowed, "Show the run in a resizable window instead of full screen");
    app.add_option("--frames", o.frames, "End the run after N frames")->type_name("N")->check(wholeNumberFrom(0));
    app.add_option("--seed", o.seed, "Seed the random generator with S at every engine start")
        ->type_name("S")
        ->check(wholeNumberFrom(0));
    app.add_flag("--demo", o.demo, "Visualize a made-up signal instead of captured sound");
    app.add_option("--video-mode", o.videoMode, "Screen mode MODE: 320 (320x200), 640 (640x480), 800 (800x600)")
        ->type_name("MODE")
        ->check(oneOf({320, 640, 800}, "320, 640 or 800"));
    // applySettings clears the buffer lock when a size is given, just as --unlocked does.
    app.add_option("--buffer-size", o.bufferSize, "Work-buffer size SIZE: 320, 640 or 800 (implies --unlocked)")
        ->type_name("SIZE")
        ->check(oneOf({320, 640, 800}, "320, 640 or 800"));
    app.add_flag("--unlocked", o.unlocked, "Let the buffer size differ from the screen size");
    app.add_flag("--no-video", o.noVideo, "Run without setting a video mode or presenting");
    app.add_flag("--text", o.text, "Show the status line with the frame rate");
    app.add_option("--fps", o.fps, "Frame rate limit FPS: 30 or 60")->type_name("FPS")->check(oneOf({30, 60}, "30 or 60"));
    app.add_flag("--no-3d", o.no3d, "Show the flat 8-bit picture instead of the 3D view");
    app.add_option("--data-dir", o.dataDir, "Load palettes, images and tables from DIR")
        ->type_name("DIR")
        ->check(notEmpty());
    app.add_flag("--verbose", o.verbose, "Also say which palettes, images and tables were loaded");
    app.add_flag("--print-frame-hashes", o.printFrameHashes, "Print 'frame N HASH' for every frame shown");
    app.add_option("--audio-file", o.audioFile, "Visualize (and on the desktop, play) the audio file FILE")
        ->type_name("FILE")
        ->check(notEmpty());
    app.add_option("--audio-device", o.audioDevice, "Capture from the device whose name contains NAME")
        ->type_name("NAME");
    app.add_option("--gain", o.gain,
                   "Input gain on the sound: DB decibels (-24 to 36), or auto, a slow compressor that "
                   "brings quiet music up. Off by default; render uses auto, and --gain 0 for the picture of the sound as "
                   "recorded")
        ->type_name("DB|auto")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                InputGainSetting setting;
                // Uses the same parser as applySettings, so any value accepted here is also
                // understood when the settings are applied.
                return parseInputGain(value, setting) ? std::string()
                                                      : "must be auto, off or decibels from -24 to 36, not '" + value + "'";
            },
            ""));
    app.add_flag("--list-audio-devices", o.listAudioDevices, "Print the names of the capture devices");
    app.add_option("--renderer", o.renderer, "Drawing on the desktop: auto, software or opengl")
        ->type_name("KIND")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                return value == "auto" || value == "software" || value == "opengl"
                           ? std::string()
                           : "must be auto, software or opengl, not '" + value + "'";
            },
            ""));
    app.add_option("--dump-frames", o.dumpFramesDir, "Write the frames shown as PNG files into DIR")
        ->type_name("DIR")
        ->check(notEmpty());
    app.add_option("--dump-every", o.dumpEvery, "With --dump-frames, write every K-th frame")
        ->type_name("K")
        ->check(wholeNumberFrom(1));
    auto* cdImage = app.add_option("--cd-image", o.cdImage, "Use the BIN/CUE image FILE.cue as the CD")
                        ->type_name("FILE")
                        ->check(notEmpty());
    app.add_option("--cd-device", o.cdDevice, "Use the CD drive at PATH (default: the system's first drive)")
        ->type_name("PATH")
        ->excludes(cdImage);
    app.add_flag("--play-cd", o.playCd, "Play the CD and visualize it while the run lasts");
    app.add_flag("--run", o.runAtStart, "Start a run as soon as the menu window shows");
    // A positional argument, so a bare name on the command line lands in o.file.
    app.add_option("FILE", o.file,
                   "Open the menu window with the CD's tracks listed, play the CD and run at once")
        ->type_name("");
    app.add_flag("--list-cd-tracks", o.listCdTracks, "Print the CD's tracks and their start times");
    app.add_flag("--exact-fps", o.exactFps,
                 "With --headless: show frame n at exactly n/30 or n/60 s of the sound, as render does, "
                 "instead of every 33 or 16 ms")
        ->needs(headless);
    addRenderCommand(app, o);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // CLI11 throws Success for --help and --version; exit prints the text and returns its
        // status, which ends the program.
        return app.exit(e);  // --help and --version
    } catch (const CLI::ParseError& e) {
        // parsed() counts how often render was seen, so an error after "render" points to the
        // render's own help.
        return usageError(e, app.get_subcommand("render")->parsed() > 0);
    }
    return std::nullopt;
}

}  // namespace lv
