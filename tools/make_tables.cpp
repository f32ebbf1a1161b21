// Makes the translation tables we ship: make_tables OUTDIR [--preview PREVIEWDIR]
//
// Each table says, for every position of the 320 x 200 grid, which position it takes its
// pixel from in the next frame. The maps are drawn for the 4:3 screen the grid is shown on,
// where a grid pixel is 1.2 times as tall as it is wide, so that circles stay round. A source
// outside the grid is written as 64000, which names no pixel and comes out black.
//
// With --preview, every table is loaded and applied by the program's own code and the result
// is written as a PNG (see writePreviews).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/engine_state.h"
#include "platform/platform.h"
#include "platform/posix/posix_system.h"
#include "preview_png.h"
#include "resources/translation.h"

namespace {

constexpr int32_t kW = 320;
constexpr int32_t kH = 200;
constexpr double kCentreX = (kW - 1) / 2.0;
constexpr double kCentreY = (kH - 1) / 2.0;
constexpr double kAspect = 1.2;  // height of a grid pixel on a 4:3 screen, in pixel widths
constexpr double kPi = 3.14159265358979323846;
constexpr uint16_t kNoSource = 64000;

// A point relative to the centre, in screen units (pixel widths), and back.
struct Polar {
    double r;
    double a;
};

using SourceRule = std::function<Polar(Polar)>;

struct TableSpec {
    const char* name;
    const char* what;
    SourceRule rule;
};

uint16_t sourceIndex(double sx, double sy) {
    const long x = std::lround(sx);
    const long y = std::lround(sy);
    if (x < 0 || x >= kW || y < 0 || y >= kH) return kNoSource;
    return static_cast<uint16_t>(y * kW + x);
}

std::vector<uint16_t> makeTable(const SourceRule& rule) {
    std::vector<uint16_t> table(lv::kTranslationTableValues, 0);
    for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
            const double dx = x - kCentreX;
            const double dy = (y - kCentreY) * kAspect;
            const Polar from = rule({std::sqrt(dx * dx + dy * dy), std::atan2(dy, dx)});
            table[static_cast<size_t>(y) * kW + x] =
                sourceIndex(kCentreX + from.r * std::cos(from.a), kCentreY + from.r * std::sin(from.a) / kAspect);
        }
    }
    return table;
}

// Folds an angle into the first half-sector of `sectors` mirrored sectors.
double foldAngle(double a, int32_t sectors) {
    const double sector = 2.0 * kPi / sectors;
    double t = std::fmod(a, sector);
    if (t < 0) t += sector;
    return t > sector / 2 ? sector - t : t;
}

const std::vector<TableSpec>& tableSpecs() {
    static const std::vector<TableSpec> specs = {
        // Falling down a tunnel: everything sinks towards the middle, turning as it goes.
        {"tunnel.tab", "sinking spiral",
         [](Polar p) { return Polar{p.r * 1.03 + 0.3, p.a - 0.03}; }},
        // A whirlpool: the middle turns fast, the rim hardly at all.
        {"swirl.tab", "whirlpool, fast in the middle",
         [](Polar p) { return Polar{p.r * 0.995, p.a + 0.10 * std::exp(-p.r / 60.0)}; }},
        // Straight zoom out of the centre.
        {"zoom.tab", "zoom out of the centre", [](Polar p) { return Polar{p.r * 0.975, p.a}; }},
        // Rings of compression and stretch travelling outward.
        {"ripple.tab", "rings travelling outward",
         [](Polar p) { return Polar{p.r * 0.985 - 1.6 * std::sin(p.r / 7.0), p.a}; }},
        // Rings turning alternately one way and the other.
        {"twist.tab", "rings turning against each other",
         [](Polar p) { return Polar{p.r * 0.99, p.a + 0.07 * std::sin(p.r / 18.0)}; }},
        // Six mirrored sectors, turning and sinking towards the middle.
        {"kaleido.tab", "six mirrored sectors",
         [](Polar p) { return Polar{p.r * 1.02, foldAngle(p.a + 0.03, 6)}; }},
    };
    return specs;
}

bool writeTable(const std::filesystem::path& path, const std::vector<uint16_t>& table) {
    std::vector<uint8_t> bytes;
    bytes.reserve(table.size() * 2);
    for (uint16_t v : table) {
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// A rainbow over the indices, black at 0, for the previews.
std::vector<uint8_t> previewPalette() {
    std::vector<uint8_t> palette(768, 0);
    for (int32_t i = 1; i < 256; ++i) {
        const double t = 2.0 * kPi * i / 255.0;
        palette[3 * i] = static_cast<uint8_t>(127.5 + 127.5 * std::sin(t));
        palette[3 * i + 1] = static_cast<uint8_t>(127.5 + 127.5 * std::sin(t + 2.0 * kPi / 3));
        palette[3 * i + 2] = static_cast<uint8_t>(127.5 + 127.5 * std::sin(t + 4.0 * kPi / 3));
    }
    return palette;
}

// Runs every table found in `dataDir` through the engine at 320 x 200 and writes one PNG per
// table with two panels: a chequered picture after 12 frames of the table, and the trail of
// a spark that circles the centre, drawn before each of 90 frames.
bool writePreviews(const std::filesystem::path& dataDir, const std::filesystem::path& previewDir) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dataDir);
    lv::PosixSystemServices system;
    lv::platform().system = &system;
    const std::vector<std::string> names = system.findFiles("*.tab");

    lv::geometry.bufferWidth = lv::geometry.workWidth = kW;
    lv::geometry.bufferHeight = lv::geometry.workHeight = kH;
    std::vector<uint8_t> first(kW * kH), second(kW * kH), sheet(2 * kW * kH);
    lv::engine.workBuffer = first.data();
    lv::engine.secondBuffer = second.data();
    lv::loadTranslationTables();
    const std::vector<uint8_t> palette = previewPalette();
    bool ok = lv::translationTableCount() == static_cast<int32_t>(names.size()) + 1;

    auto copyPanel = [&](int32_t panel) {
        for (int32_t y = 0; y < kH; ++y) {
            std::copy_n(lv::engine.workBuffer + y * kW, kW, sheet.begin() + (y * 2 + panel) * kW);
        }
    };
    for (size_t t = 0; ok && t < names.size(); ++t) {
        lv::engine.translationIndex = static_cast<int32_t>(t) + 1;
        for (int32_t y = 0; y < kH; ++y) {
            for (int32_t x = 0; x < kW; ++x) {
                const bool light = ((x / 16) + (y / 16)) % 2 == 0;
                lv::engine.workBuffer[y * kW + x] = light ? static_cast<uint8_t>(1 + (x * 254) / kW) : 0;
            }
        }
        for (int32_t frame = 0; frame < 12; ++frame) lv::applyTranslationTable();
        copyPanel(0);

        std::fill_n(lv::engine.workBuffer, kW * kH, 0);
        for (int32_t frame = 0; frame < 90; ++frame) {
            const double a = frame * 0.21;
            const int32_t cx = static_cast<int32_t>(kCentreX + 60 * std::cos(a));
            const int32_t cy = static_cast<int32_t>(kCentreY + 40 * std::sin(a));
            const uint8_t colour = static_cast<uint8_t>(1 + (frame * 3) % 255);
            for (int32_t dy = -3; dy <= 3; ++dy) {
                for (int32_t dx = -4; dx <= 4; ++dx) lv::engine.workBuffer[(cy + dy) * kW + cx + dx] = colour;
            }
            lv::applyTranslationTable();
        }
        copyPanel(1);

        const std::string png = (previewDir / (std::filesystem::path(names[t]).stem().string() + ".png")).string();
        ok = lv::tools::writePreviewPng(png, 2 * kW, kH, sheet.data(), palette.data());
        if (ok) std::printf("preview %s\n", png.c_str());
    }

    lv::freeTranslationTables();
    lv::engine.workBuffer = lv::engine.secondBuffer = nullptr;
    lv::platform().system = nullptr;
    std::filesystem::current_path(previous);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
        std::fprintf(stderr, "usage: make_tables OUTDIR [--preview PREVIEWDIR]\n");
        return 2;
    }
    const std::filesystem::path outDir = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(outDir);
    for (const TableSpec& spec : tableSpecs()) {
        if (!writeTable(outDir / spec.name, makeTable(spec.rule))) {
            std::fprintf(stderr, "make_tables: cannot write %s\n", (outDir / spec.name).c_str());
            return 1;
        }
        std::printf("%-12s %s\n", spec.name, spec.what);
    }
    if (argc == 4) {
        const std::filesystem::path previewDir = std::filesystem::absolute(argv[3]);
        std::filesystem::create_directories(previewDir);
        if (!writePreviews(outDir, previewDir)) {
            std::fprintf(stderr, "make_tables: the previews failed\n");
            return 1;
        }
    }
    return 0;
}
