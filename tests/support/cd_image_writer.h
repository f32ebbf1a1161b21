#pragma once
// Writes small BIN/CUE disc images of generated tones: raw 16-bit stereo sectors of 2352
// bytes and a sheet naming them.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lv::test {

constexpr uint32_t kImageSectorBytes = 2352;
constexpr uint32_t kImageFramesPerSector = 588;

// The sample of channel `channel` at frame `frame` of track `track` (1-based): a sine tone of
// its own pitch per track and channel.
inline int16_t toneSample(int32_t track, uint32_t frame, int32_t channel) {
    const double hz = 220.0 * track * (channel == 0 ? 1.0 : 1.5);
    return static_cast<int16_t>(
        std::lround(12000.0 * std::sin(6.283185307179586 * hz * frame / 44100.0)));
}

// The bytes of a data file holding one track per entry of `trackSectors`.
inline std::vector<uint8_t> toneImageBytes(const std::vector<uint32_t>& trackSectors) {
    std::vector<uint8_t> bytes;
    for (size_t t = 0; t < trackSectors.size(); ++t) {
        const uint32_t frames = trackSectors[t] * kImageFramesPerSector;
        for (uint32_t f = 0; f < frames; ++f) {
            for (int32_t channel = 0; channel < 2; ++channel) {
                const auto sample =
                    static_cast<uint16_t>(toneSample(static_cast<int32_t>(t + 1), f, channel));
                bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
                bytes.push_back(static_cast<uint8_t>(sample >> 8));
            }
        }
    }
    return bytes;
}

// "mm:ss:ff" of a sector count.
inline std::string cueTime(uint32_t sectors) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sectors / 75 / 60, sectors / 75 % 60,
                  sectors % 75);
    return text;
}

// The sheet of an image whose tracks have these lengths in sectors.
inline std::string toneImageSheet(const std::string& dataName,
                                  const std::vector<uint32_t>& trackSectors) {
    std::string sheet = "REM generated tones\r\nFILE \"" + dataName + "\" BINARY\r\n";
    uint32_t start = 0;
    for (size_t t = 0; t < trackSectors.size(); ++t) {
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %02zu AUDIO\r\n    INDEX 01 %s\r\n", t + 1,
                      cueTime(start).c_str());
        sheet += line;
        start += trackSectors[t];
    }
    return sheet;
}

inline void writeFile(const std::filesystem::path& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Writes NAME.bin and NAME.cue into `dir`; returns the sheet's path.
inline std::filesystem::path writeToneImage(const std::filesystem::path& dir,
                                            const std::string& name,
                                            const std::vector<uint32_t>& trackSectors) {
    const std::vector<uint8_t> bytes = toneImageBytes(trackSectors);
    writeFile(dir / (name + ".bin"), bytes.data(), bytes.size());
    const std::string sheet = toneImageSheet(name + ".bin", trackSectors);
    writeFile(dir / (name + ".cue"), sheet.data(), sheet.size());
    return dir / (name + ".cue");
}

}  // namespace lv::test
