#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace lv {

// The exit status of a command line that is not understood.
constexpr int kUsageErrorExit = 2;

struct AppOptions {
    bool headless = false;
    bool windowed = false;
    int64_t frames = -1;
    std::optional<uint32_t> seed;
    bool demo = false;
    int32_t videoMode = 640;
    std::optional<int32_t> bufferSize;
    bool unlocked = false;
    bool noVideo = false;
    bool text = false;
    int32_t fps = 60;
    bool no3d = false;
    std::string dataDir;
    bool printFrameHashes = false;
    std::string audioFile;
    std::string audioDevice;
    std::string gain;  // --gain: decibels, "auto" or "off"; empty: off, or auto for render
    bool listAudioDevices = false;
    bool verbose = false;
    std::string renderer = "auto";  // auto, software or opengl
    std::string dumpFramesDir;
    int32_t dumpEvery = 1;
    std::string cdImage;   // a BIN/CUE image to use as the CD
    std::string cdDevice;  // the CD drive; empty for the default one
    bool playCd = false;
    bool listCdTracks = false;
    bool exactFps = false;  // headless: frame n at exactly n/fps seconds on the virtual clock

    // The menu window
    std::string file;         // FILE: list the CD's tracks into the window, play the CD and run
    bool runAtStart = false;  // --run: run as soon as the window shows, without the CD

    // render INPUT (-o OUTPUT | --frames-dir DIR)
    bool render = false;
    std::string renderInput;
    std::string renderOutput;
    std::string framesDir;
    int32_t crf = 18;
    int32_t scale = 1;
    std::string preset;  // H.264's speed; empty for veryfast
    bool quiet = false;
};

// Parses the command line. Returns an exit code when the program should end at once
// (after --help or an error), or nothing to go on.
std::optional<int> parseOptions(int argc, char** argv, AppOptions& options);

}  // namespace lv
