// Makes the palette files we ship: make_palettes OUTDIR [--preview PREVIEWDIR]
//
// Each palette is a set of linear ramps between control points, written as 256 lines of
// "red green blue". Entry 0 is black in all of them, since the picture's empty background is
// index 0. Every file is read back with the program's own reader to check it.
// With --preview a PNG per palette shows it as a colour bar.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "preview_png.h"
#include "resources/palette.h"

namespace {

struct ControlPoint {
    int32_t index;
    uint8_t red, green, blue;
};

struct PaletteSpec {
    const char* name;
    std::vector<ControlPoint> points;  // indices rising, the first 0 and the last 255
};

const std::vector<PaletteSpec>& paletteSpecs() {
    static const std::vector<PaletteSpec> specs = {
        {"ember.map",
         {{0, 0, 0, 0}, {48, 120, 0, 8}, {100, 255, 48, 0}, {150, 255, 160, 0}, {205, 255, 240, 90},
          {255, 255, 255, 255}}},
        {"lagoon.map",
         {{0, 0, 0, 0}, {40, 0, 20, 70}, {100, 0, 110, 150}, {160, 40, 220, 200}, {210, 190, 255, 240},
          {255, 255, 255, 255}}},
        {"neon.map",
         {{0, 0, 0, 0}, {1, 24, 0, 48}, {32, 255, 0, 200}, {64, 0, 220, 255}, {96, 120, 255, 0},
          {128, 255, 0, 200}, {160, 0, 220, 255}, {192, 120, 255, 0}, {224, 255, 0, 200}, {255, 255, 255, 255}}},
        {"dusk.map",
         {{0, 0, 0, 0}, {48, 40, 0, 90}, {112, 180, 30, 140}, {176, 255, 120, 60}, {224, 255, 210, 90},
          {255, 255, 250, 220}}},
    };
    return specs;
}

uint8_t ramp(uint8_t from, uint8_t to, int32_t step, int32_t steps) {
    // Rounded to the nearest integer, in integer arithmetic so every machine writes the same.
    const int32_t value = from * steps + (to - from) * step;
    return static_cast<uint8_t>((value + (value >= 0 ? steps / 2 : -steps / 2)) / steps);
}

std::vector<uint8_t> makePalette(const PaletteSpec& spec) {
    std::vector<uint8_t> palette(lv::kPaletteBytes, 0);
    for (size_t p = 0; p + 1 < spec.points.size(); ++p) {
        const ControlPoint& a = spec.points[p];
        const ControlPoint& b = spec.points[p + 1];
        const int32_t steps = b.index - a.index;
        for (int32_t i = a.index; i <= b.index; ++i) {
            palette[3 * i] = ramp(a.red, b.red, i - a.index, steps);
            palette[3 * i + 1] = ramp(a.green, b.green, i - a.index, steps);
            palette[3 * i + 2] = ramp(a.blue, b.blue, i - a.index, steps);
        }
    }
    return palette;
}

bool writePalette(const std::filesystem::path& path, const std::vector<uint8_t>& palette) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    for (int32_t i = 0; i < 256; ++i) {
        std::fprintf(file, "%d %d %d\n", palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    }
    return std::fclose(file) == 0;
}

// Reads the file back through the program's reader, into the last palette slot.
bool readsBack(const std::filesystem::path& path, const std::vector<uint8_t>& palette) {
    constexpr int32_t kCheckSlot = lv::kPaletteSlots - 1;
    if (!lv::readPaletteFile(path.c_str(), kCheckSlot)) return false;
    return std::equal(palette.begin(), palette.end(), lv::resources.paletteArray[kCheckSlot]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
        std::fprintf(stderr, "usage: make_palettes OUTDIR [--preview PREVIEWDIR]\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::filesystem::create_directories(outDir);
    std::vector<std::vector<uint8_t>> made;
    for (const PaletteSpec& spec : paletteSpecs()) {
        made.push_back(makePalette(spec));
        const std::filesystem::path path = outDir / spec.name;
        if (!writePalette(path, made.back()) || !readsBack(path, made.back())) {
            std::fprintf(stderr, "make_palettes: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", spec.name);
    }
    if (argc == 4) {
        // One bar per palette, entries 0 to 255 from left to right, two pixels each.
        const std::filesystem::path previewDir = argv[3];
        std::filesystem::create_directories(previewDir);
        for (size_t p = 0; p < made.size(); ++p) {
            constexpr int32_t kBarWidth = 512, kBarHeight = 32;
            std::vector<uint8_t> bar(static_cast<size_t>(kBarWidth) * kBarHeight);
            for (int32_t y = 0; y < kBarHeight; ++y) {
                for (int32_t x = 0; x < kBarWidth; ++x) bar[static_cast<size_t>(y) * kBarWidth + x] = static_cast<uint8_t>(x / 2);
            }
            const std::string name = std::filesystem::path(paletteSpecs()[p].name).stem().string();
            const std::filesystem::path png = previewDir / ("palette_" + name + ".png");
            if (!lv::tools::writePreviewPng(png.string(), kBarWidth, kBarHeight, bar.data(), made[p].data())) return 1;
            std::printf("preview %s\n", png.c_str());
        }
    }
    return 0;
}
