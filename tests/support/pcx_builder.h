#pragma once
// Builds small PCX files for tests: a 128-byte header, a pixel stream and a trailing palette.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lv::test {

struct PcxHeaderFields {
    uint8_t manufacturer = 10;
    uint8_t version = 5;
    uint8_t encoding = 1;
    uint8_t bitsPerPixel = 8;
    uint16_t minX = 0;
    uint16_t minY = 0;
    uint16_t maxX = 0;
    uint16_t maxY = 0;
    uint8_t planes = 1;
    int32_t bytesPerLine = -1;  // negative: the width
};

inline PcxHeaderFields pcxOfSize(uint16_t width, uint16_t height) {
    PcxHeaderFields h;
    h.maxX = static_cast<uint16_t>(width - 1);
    h.maxY = static_cast<uint16_t>(height - 1);
    return h;
}

inline std::vector<uint8_t> pcxHeader(const PcxHeaderFields& f) {
    std::vector<uint8_t> h(128, 0);
    auto put16 = [&h](size_t at, uint32_t v) {
        h[at] = static_cast<uint8_t>(v & 0xFF);
        h[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    h[0] = f.manufacturer;
    h[1] = f.version;
    h[2] = f.encoding;
    h[3] = f.bitsPerPixel;
    put16(4, f.minX);
    put16(6, f.minY);
    put16(8, f.maxX);
    put16(10, f.maxY);
    h[65] = f.planes;
    uint32_t width = static_cast<uint32_t>(f.maxX) - f.minX + 1;
    put16(66, f.bytesPerLine < 0 ? width : static_cast<uint32_t>(f.bytesPerLine));
    put16(68, 1);
    return h;
}

// Run-length encodes a stream of bytes: repeats become runs of up to 63, and single bytes
// of 192 or more are written as runs of one.
inline std::vector<uint8_t> pcxEncode(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < data.size()) {
        size_t n = 1;
        while (i + n < data.size() && data[i + n] == data[i] && n < 63) ++n;
        if (n > 1 || data[i] >= 192) {
            out.push_back(static_cast<uint8_t>(192 | n));
        }
        out.push_back(data[i]);
        i += n;
    }
    return out;
}

// The palette the builder writes: entry i is (i, 255 - i, i ^ seed).
inline std::vector<uint8_t> pcxPalette(uint8_t seed = 0x5A) {
    std::vector<uint8_t> p;
    for (int i = 0; i < 256; ++i) {
        p.push_back(static_cast<uint8_t>(i));
        p.push_back(static_cast<uint8_t>(255 - i));
        p.push_back(static_cast<uint8_t>(i ^ seed));
    }
    return p;
}

// The file's palette block: marker byte 12, then the palette.
inline std::vector<uint8_t> pcxPaletteBlock(uint8_t seed) {
    std::vector<uint8_t> p = pcxPalette(seed);
    std::vector<uint8_t> block(p.size() + 1, 12);
    std::copy(p.begin(), p.end(), block.begin() + 1);
    return block;
}

inline std::vector<uint8_t> pcxFile(const PcxHeaderFields& f, const std::vector<uint8_t>& body,
                                    bool withPalette = true, uint8_t paletteSeed = 0x5A) {
    const std::vector<uint8_t> header = pcxHeader(f);
    const std::vector<uint8_t> palette = withPalette ? pcxPaletteBlock(paletteSeed) : std::vector<uint8_t>{};
    std::vector<uint8_t> file(header.size() + body.size() + palette.size());
    std::copy(header.begin(), header.end(), file.begin());
    std::copy(body.begin(), body.end(), file.begin() + static_cast<std::ptrdiff_t>(header.size()));
    std::copy(palette.begin(), palette.end(),
              file.begin() + static_cast<std::ptrdiff_t>(header.size() + body.size()));
    return file;
}

}  // namespace lv::test
