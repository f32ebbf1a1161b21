// Makes the pictures we ship: make_images OUTDIR [--preview PREVIEWDIR]
//
// Three 320 x 200 pictures, written as 8-bit PCX files (version 5, run-length encoded, the
// 256-colour palette at the end): the program's name in its own font, a dartboard of rings
// and sectors, and a field of lit pyramids. Each file is read back with the program's own
// loader to check it. With --preview each picture is also written as a PNG.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/text.h"
#include "preview_png.h"
#include "resources/palette.h"
#include "resources/pcx.h"

namespace {

constexpr int32_t kW = 320;
constexpr int32_t kH = 200;
constexpr double kAspect = 1.2;  // a grid pixel's height on a 4:3 screen, in pixel widths
constexpr double kPi = 3.14159265358979323846;

struct Picture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kW * kH, 0);
    std::vector<uint8_t> palette = std::vector<uint8_t>(768, 0);

    uint8_t& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * kW + x]; }
    void setColour(int32_t index, double r, double g, double b) {
        palette[3 * index] = static_cast<uint8_t>(std::clamp(std::lround(r), 0L, 255L));
        palette[3 * index + 1] = static_cast<uint8_t>(std::clamp(std::lround(g), 0L, 255L));
        palette[3 * index + 2] = static_cast<uint8_t>(std::clamp(std::lround(b), 0L, 255L));
    }
    // Entries first..last run linearly from one colour to the other.
    void ramp(int32_t first, int32_t last, const double from[3], const double to[3]) {
        for (int32_t i = first; i <= last; ++i) {
            const double t = last == first ? 0.0 : static_cast<double>(i - first) / (last - first);
            setColour(i, from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t,
                      from[2] + (to[2] - from[2]) * t);
        }
    }
};

// ---- PCX writing ----

void put16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

std::vector<uint8_t> encodePcx(const Picture& picture) {
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;  // manufacturer
    out[1] = 5;   // version: 256-colour palette at the end
    out[2] = 1;   // run-length encoding
    out[3] = 8;   // bits per pixel
    put16(out, 8, kW - 1);
    put16(out, 10, kH - 1);
    put16(out, 12, 72);  // dots per inch, for programs that care
    put16(out, 14, 72);
    out[65] = 1;  // planes
    put16(out, 66, kW);  // bytes per line
    put16(out, 68, 1);   // colour palette
    for (int32_t y = 0; y < kH; ++y) {
        const uint8_t* row = picture.pixels.data() + static_cast<size_t>(y) * kW;
        for (int32_t x = 0; x < kW;) {
            int32_t run = 1;
            while (x + run < kW && run < 63 && row[x + run] == row[x]) ++run;
            if (run > 1 || row[x] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
            out.push_back(row[x]);
            x += run;
        }
    }
    out.push_back(12);  // marks the palette
    out.insert(out.end(), picture.palette.begin(), picture.palette.end());
    return out;
}

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// Loads the file with the program's loader and compares pixels and palette.
bool readsBack(const std::filesystem::path& path, const Picture& picture) {
    constexpr int32_t kCheckSlot = lv::kPaletteSlots - 1;
    lv::configureImageLoader("-e0 -c");
    lv::PcxImage image;
    if (!lv::loadImage(path.c_str(), kCheckSlot, image)) return false;
    return image.width == kW && image.height == kH && image.storedRows == kH &&
           std::equal(picture.pixels.begin(), picture.pixels.end(), image.pixels.get()) &&
           std::equal(picture.palette.begin(), picture.palette.end(), lv::resources.paletteArray[kCheckSlot]);
}

// ---- The pictures ----

// Marks the pixels of a text in the program's font, each font pixel scale x scale.
void stampText(std::vector<uint8_t>& mask, int32_t x0, int32_t y0, int32_t scale, const char* text) {
    for (int32_t i = 0; text[i] != '\0'; ++i) {
        const uint8_t* glyph = lv::fontGlyph(static_cast<uint8_t>(text[i]));
        for (int32_t r = 0; r < lv::kFontHeight; ++r) {
            for (int32_t c = 0; c < lv::kFontWidth; ++c) {
                if (((glyph[r] >> (7 - c)) & 1) == 0) continue;
                for (int32_t dy = 0; dy < scale; ++dy) {
                    for (int32_t dx = 0; dx < scale; ++dx) {
                        const int32_t x = x0 + (i * lv::kFontWidth + c) * scale + dx;
                        const int32_t y = y0 + r * scale + dy;
                        if (x >= 0 && x < kW && y >= 0 && y < kH) mask[static_cast<size_t>(y) * kW + x] = 1;
                    }
                }
            }
        }
    }
}

// "Lumivex98" at four times the font size, outlined and shadowed, over a floor of lines
// running to the horizon.
Picture makeLogo() {
    Picture p;
    const double black[3] = {0, 0, 0}, night[3] = {30, 0, 60};
    const double cyan[3] = {0, 230, 255}, magenta[3] = {255, 40, 200}, gold[3] = {255, 220, 60};
    const double violet[3] = {90, 20, 160}, pink[3] = {255, 90, 220};
    p.ramp(0, 63, black, night);        // sky
    p.ramp(64, 127, cyan, magenta);     // letters, top half
    p.ramp(128, 191, magenta, gold);    // letters, bottom half
    p.ramp(192, 223, violet, pink);     // floor lines
    p.setColour(250, 40, 10, 70);       // shadow
    p.setColour(255, 255, 255, 255);    // outline

    // Sky: darker towards the top, in bands of four rows.
    for (int32_t y = 0; y < 130; ++y) {
        for (int32_t x = 0; x < kW; ++x) p.at(x, y) = static_cast<uint8_t>((y / 4) * 63 / 32);
    }
    // Floor: lines closer together towards the horizon at row 130, and rays from its middle.
    for (int32_t k = 1; k < 14; ++k) {
        const int32_t y = 130 + (k * k) * 70 / 196;
        if (y >= kH) break;
        for (int32_t x = 0; x < kW; ++x) p.at(x, y) = static_cast<uint8_t>(192 + k * 2);
    }
    for (int32_t ray = -9; ray <= 9; ++ray) {
        for (int32_t y = 130; y < kH; ++y) {
            const int32_t x = 160 + ray * (y - 130) * 3 / 2;
            if (x >= 0 && x < kW) p.at(x, y) = static_cast<uint8_t>(192 + (y - 130) * 31 / 70);
        }
    }

    const char* name = "Lumivex98";
    constexpr int32_t kScale = 4;
    const int32_t textWidth = static_cast<int32_t>(std::strlen(name)) * lv::kFontWidth * kScale;
    const int32_t x0 = (kW - textWidth) / 2, y0 = 44;
    std::vector<uint8_t> mask(kW * kH, 0);
    stampText(mask, x0, y0, kScale, name);
    auto inMask = [&](int32_t x, int32_t y) {
        return x >= 0 && x < kW && y >= 0 && y < kH && mask[static_cast<size_t>(y) * kW + x] != 0;
    };
    for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
            if (inMask(x - 4, y - 4) && !inMask(x, y)) p.at(x, y) = 250;
        }
    }
    // Letter rows 2 to 12 of the font at this scale: 88 pixel rows for 128 colours.
    for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
            if (inMask(x, y)) {
                const int32_t t = std::clamp((y - (y0 + 2 * kScale)) * 128 / (11 * kScale), 0, 127);
                p.at(x, y) = static_cast<uint8_t>(64 + t);
            } else if (inMask(x - 1, y) || inMask(x + 1, y) || inMask(x, y - 1) || inMask(x, y + 1)) {
                p.at(x, y) = 255;
            }
        }
    }
    return p;
}

// Rings and sectors around the centre, alternating like a dartboard, each ring in its own
// hue; the middle is a bull's eye.
Picture makeDartboard() {
    Picture p;
    for (int32_t i = 1; i < 256; ++i) {
        const int32_t hue = (i - 1) / 8, shade = (i - 1) % 8;  // 32 hues, 8 shades
        const double t = 2.0 * kPi * hue / 32.0;
        const double light = 0.35 + 0.65 * shade / 7.0;
        p.setColour(i, light * (127.5 + 127.5 * std::cos(t)), light * (127.5 + 127.5 * std::cos(t - 2.0944)),
                    light * (127.5 + 127.5 * std::cos(t + 2.0944)));
    }
    constexpr double kRing = 9.0;
    constexpr int32_t kSectors = 16;
    for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
            const double dx = x - 159.5, dy = (y - 99.5) * kAspect;
            const double r = std::sqrt(dx * dx + dy * dy);
            const int32_t ring = static_cast<int32_t>(r / kRing);
            const double angle = std::atan2(dy, dx) + kPi;
            const int32_t sector = static_cast<int32_t>(angle / (2.0 * kPi) * kSectors) % kSectors;
            uint8_t colour;
            if (ring < 2) {
                colour = ring == 0 ? 8 : 8 * 16;  // red and cyan-ish bull's eye, brightest shade
            } else {
                const int32_t hue = (ring * 3) % 32;
                const bool bright = (ring + sector) % 2 == 0;
                colour = static_cast<uint8_t>(1 + hue * 8 + (bright ? 7 : 1));
            }
            p.at(x, y) = colour;
        }
    }
    return p;
}

// Square pyramids seen from above, lit from the upper left: each tile's four faces take a
// shade of the tile's colour, and the colour drifts across the field.
Picture makePyramids() {
    Picture p;
    const double tones[4][3] = {{255, 200, 80}, {80, 200, 255}, {255, 90, 140}, {120, 255, 140}};
    const double light[4] = {1.0, 0.72, 0.45, 0.28};  // top, left, right, bottom faces
    constexpr int32_t kFades = 15;                     // 4 tones x 4 faces x 15 = 240 entries
    for (int32_t tone = 0; tone < 4; ++tone) {
        for (int32_t face = 0; face < 4; ++face) {
            for (int32_t fade = 0; fade < kFades; ++fade) {
                const int32_t index = 1 + (tone * 4 + face) * kFades + fade;
                const double f = light[face] * (0.55 + 0.45 * fade / (kFades - 1.0));
                p.setColour(index, tones[tone][0] * f, tones[tone][1] * f, tones[tone][2] * f);
            }
        }
    }
    constexpr int32_t kTileW = 32, kTileH = 27;  // square on a 4:3 screen
    for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
            const int32_t tx = x / kTileW, ty = y / kTileH;
            const double u = (x % kTileW + 0.5) / kTileW - 0.5;  // -0.5..0.5 across the tile
            const double v = (y % kTileH + 0.5) / kTileH - 0.5;
            int32_t face;
            if (std::fabs(u) > 0.46 || std::fabs(v) > 0.46) {
                p.at(x, y) = 0;  // the gaps between the pyramids
                continue;
            }
            if (std::fabs(v) >= std::fabs(u)) {
                face = v < 0 ? 0 : 3;
            } else {
                face = u < 0 ? 1 : 2;
            }
            const int32_t tone = (tx + 2 * ty) % 4;
            const int32_t fade = kFades - 1 - std::min(kFades - 1, (std::abs(tx - 5) + std::abs(ty - 3)) * 2);
            p.at(x, y) = static_cast<uint8_t>(1 + (tone * 4 + face) * kFades + fade);
        }
    }
    return p;
}

struct PictureSpec {
    const char* name;
    Picture (*make)();
};

constexpr PictureSpec kPictures[] = {
    {"logo.pcx", makeLogo},
    {"dartbrd.pcx", makeDartboard},
    {"pyramids.pcx", makePyramids},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
        std::fprintf(stderr, "usage: make_images OUTDIR [--preview PREVIEWDIR]\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::filesystem::create_directories(outDir);
    if (argc == 4) std::filesystem::create_directories(argv[3]);
    for (const PictureSpec& spec : kPictures) {
        const Picture picture = spec.make();
        const std::filesystem::path path = outDir / spec.name;
        const std::vector<uint8_t> bytes = encodePcx(picture);
        if (!writeFile(path, bytes) || !readsBack(path, picture)) {
            std::fprintf(stderr, "make_images: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-12s %zu bytes\n", spec.name, bytes.size());
        if (argc == 4) {
            const std::filesystem::path png =
                std::filesystem::path(argv[3]) / (std::filesystem::path(spec.name).stem().string() + ".png");
            if (!lv::tools::writePreviewPng(png.string(), kW, kH, picture.pixels.data(), picture.palette.data())) {
                return 1;
            }
            std::printf("preview %s\n", png.c_str());
        }
    }
    return 0;
}
