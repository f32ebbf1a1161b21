// make_icons: draws the program's icon for the desktop's menus as PNG files.
//   make_icons SIZE OUT.png [SIZE OUT.png ...]
// Each icon is drawn afresh at SIZE x SIZE pixels (16 to 1024) from the same flame and initial
// the about box shows, so no size is a blown-up copy of a smaller one.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "preview_png.h"
#include "shell/artwork.h"

namespace {

constexpr long kSmallest = 16;
constexpr long kLargest = 1024;

bool writeIcon(int32_t size, const std::string& path) {
    const lv::Picture icon = lv::programIconOfSize(size);
    std::vector<uint8_t> rgb(icon.pixels.size() * 3);
    for (size_t i = 0; i < icon.pixels.size(); ++i) {
        const uint32_t pixel = icon.pixels[i];
        rgb[3 * i] = static_cast<uint8_t>(pixel >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(pixel >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(pixel);
    }
    return lv::tools::writeRgbPng(path, icon.width, icon.height, rgb);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: make_icons SIZE OUT.png [SIZE OUT.png ...]\n");
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || size < kSmallest || size > kLargest) {
            std::fprintf(stderr, "make_icons: the size must be a whole number from %ld to %ld, not '%s'\n",
                         kSmallest, kLargest, argv[i]);
            return 2;
        }
        if (!writeIcon(static_cast<int32_t>(size), argv[i + 1])) {
            std::fprintf(stderr, "make_icons: cannot write '%s'\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
