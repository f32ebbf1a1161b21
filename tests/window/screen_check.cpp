// Reads the screen of a virtual X server (the XWD file it keeps with -fbdir) for the window
// tests: writes it as a PNG to look at, counts the colours of a region, compares two screens.
//   screen_check png SCREEN OUT.png [X Y W H [ZOOM]]
//   screen_check colours SCREEN X Y W H     prints how many colours the region holds
//   screen_check differ SCREEN1 SCREEN2     prints how many pixels differ
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../../tools/preview_png.h"

namespace {

struct Screen {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, rows top to bottom

    uint32_t at(int32_t x, int32_t y) const {
        return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + x];
    }
};

uint32_t bigEndian(const std::vector<unsigned char>& bytes, size_t offset) {
    return uint32_t{bytes[offset]} << 24 | uint32_t{bytes[offset + 1]} << 16 |
           uint32_t{bytes[offset + 2]} << 8 | uint32_t{bytes[offset + 3]};
}

int shiftOf(uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The XWD header is 25 big-endian words; the name, the colour map and the pixels follow.
bool readScreen(const std::string& path, Screen& screen) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 100) return false;
    auto word = [&](int index) { return bigEndian(bytes, static_cast<size_t>(index) * 4); };
    const uint32_t headerSize = word(0);
    const uint32_t format = word(2);
    const uint32_t byteOrder = word(7);
    const uint32_t bitsPerPixel = word(11);
    const uint32_t bytesPerLine = word(12);
    const uint32_t masks[3] = {word(14), word(15), word(16)};
    const uint32_t colours = word(19);
    screen.width = static_cast<int32_t>(word(4));
    screen.height = static_cast<int32_t>(word(5));
    const size_t pixels = headerSize + static_cast<size_t>(colours) * 12;
    if (format != 2 || bitsPerPixel != 32 ||
        pixels + size_t{bytesPerLine} * screen.height > bytes.size()) {
        return false;
    }
    screen.rgb.resize(static_cast<size_t>(screen.width) * screen.height);
    for (int32_t y = 0; y < screen.height; ++y) {
        for (int32_t x = 0; x < screen.width; ++x) {
            const unsigned char* p =
                &bytes[pixels + size_t{bytesPerLine} * y + static_cast<size_t>(x) * 4];
            const uint32_t value =
                byteOrder == 0
                    ? (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0])
                    : (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
            uint32_t rgb = 0;
            for (const uint32_t mask : masks)
                rgb = (rgb << 8) | (((value & mask) >> shiftOf(mask)) & 0xFF);
            screen.rgb[static_cast<size_t>(y) * screen.width + x] = rgb;
        }
    }
    return true;
}

// Writes [x0, x0 + width) x [y0, y0 + height), each pixel as a square of `zoom` pixels.
bool writePng(const std::string& path, const Screen& screen, const int32_t (&r)[4], int32_t zoom) {
    const int32_t width = r[2] * zoom;
    const int32_t height = r[3] * zoom;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    size_t at = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = screen.at(r[0] + x / zoom, r[1] + y / zoom);
            rgb[at++] = static_cast<uint8_t>(c >> 16);
            rgb[at++] = static_cast<uint8_t>(c >> 8);
            rgb[at++] = static_cast<uint8_t>(c);
        }
    }
    return lv::tools::writeRgbPng(path, width, height, rgb);
}

// Reads X Y W H from argv[first...] and clips them to the screen; false when nothing is left.
bool region(char** argv, int first, const Screen& screen, int32_t (&out)[4]) {
    for (int i = 0; i < 4; ++i) out[i] = std::atoi(argv[first + i]);
    if (out[0] < 0) out[0] = 0;
    if (out[1] < 0) out[1] = 0;
    if (out[0] + out[2] > screen.width) out[2] = screen.width - out[0];
    if (out[1] + out[3] > screen.height) out[3] = screen.height - out[1];
    return out[2] > 0 && out[3] > 0;
}

int usage() {
    std::cerr << "usage: screen_check png SCREEN OUT.png [X Y W H [ZOOM]] | colours SCREEN X Y W H "
                 "| differ SCREEN1 SCREEN2\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    Screen screen;
    if (!readScreen(argv[2], screen)) {
        std::cerr << "screen_check: cannot read the screen file " << argv[2] << "\n";
        return 1;
    }
    int32_t r[4] = {0, 0, screen.width, screen.height};
    if (command == "png" && (argc == 4 || argc == 8 || argc == 9)) {
        if (argc >= 8 && !region(argv, 4, screen, r)) return usage();
        const int32_t zoom = argc == 9 ? std::atoi(argv[8]) : 1;
        if (zoom < 1 || zoom > 16) return usage();
        return writePng(argv[3], screen, r, zoom) ? 0 : 1;
    }
    if (command == "colours" && argc == 7) {
        if (!region(argv, 3, screen, r)) return usage();
        std::set<uint32_t> seen;
        for (int32_t y = r[1]; y < r[1] + r[3]; ++y) {
            for (int32_t x = r[0]; x < r[0] + r[2]; ++x) seen.insert(screen.at(x, y));
        }
        std::cout << seen.size() << "\n";
        return 0;
    }
    if (command == "differ" && argc == 4) {
        Screen other;
        if (!readScreen(argv[3], other) || other.width != screen.width ||
            other.height != screen.height)
            return 1;
        size_t differing = 0;
        for (size_t i = 0; i < screen.rgb.size(); ++i)
            differing += screen.rgb[i] != other.rgb[i] ? 1 : 0;
        std::cout << differing << "\n";
        return 0;
    }
    return usage();
}
