// palette_strip: draws palettes as horizontal strips into a PNG, to look at them.
//   palette_strip OUT.png              the eight built-in palettes and the generated one
//   palette_strip OUT.png A.map ...    the given palette files
// Each palette is a band 24 pixels high, entry 0 at the left, 3 pixels per entry.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "preview_png.h"
#include "resources/palette.h"

namespace {

constexpr int kEntryWidth = 3;
constexpr int kBandHeight = 24;
constexpr int kGap = 4;


}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: palette_strip OUT.png [PALETTE.map ...]\n");
        return 2;
    }
    std::vector<const uint8_t*> palettes;
    if (argc == 2) {
        for (const auto& builtIn : lv::builtInPalettes) palettes.push_back(builtIn);
        lv::buildGeneratedPalette(lv::resources.paletteArray[8]);
        palettes.push_back(lv::resources.paletteArray[8]);
    } else {
        for (int i = 2; i < argc && i - 2 < lv::kPaletteSlots; ++i) {
            if (!lv::readPaletteFile(argv[i], i - 2)) {
                std::fprintf(stderr, "palette_strip: cannot read the palette file '%s'\n", argv[i]);
                return 1;
            }
            palettes.push_back(lv::resources.paletteArray[i - 2]);
        }
    }

    const int width = 256 * kEntryWidth;
    const int height = static_cast<int>(palettes.size()) * (kBandHeight + kGap) - kGap;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 255);
    for (size_t band = 0; band < palettes.size(); ++band) {
        for (int y = 0; y < kBandHeight; ++y) {
            uint8_t* row = rgb.data() + (band * (kBandHeight + kGap) + y) * width * 3;
            for (int x = 0; x < width; ++x) {
                const uint8_t* colour = palettes[band] + 3 * (x / kEntryWidth);
                row[3 * x] = colour[0];
                row[3 * x + 1] = colour[1];
                row[3 * x + 2] = colour[2];
            }
        }
    }
    if (!lv::tools::writeRgbPng(argv[1], width, height, rgb)) {
        std::fprintf(stderr, "palette_strip: cannot write '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
