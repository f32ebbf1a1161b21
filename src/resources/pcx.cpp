#include "resources/pcx.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "resources/data_file.h"
#include "resources/resource_state.h"

namespace lv {

namespace {

constexpr size_t kHeaderBytes = 128;
constexpr uint8_t kManufacturer = 10;
constexpr uint32_t kRunMarker = 192;  // bytes at or above this start a run of (byte & 63)

uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }

// Reads a file in blocks; after its end it delivers 0 for ever.
class ByteReader {
public:
    explicit ByteReader(FILE* file) : file_(file) {}

    uint8_t next() {
        if (pos_ == len_) {
            if (atEnd_) return 0;
            len_ = std::fread(block_, 1, sizeof block_, file_);
            pos_ = 0;
            if (len_ == 0) {
                atEnd_ = true;
                return 0;
            }
        }
        return block_[pos_++];
    }
    // True once the file's end was reached: only zeros follow.
    bool exhausted() const { return atEnd_ && pos_ == len_; }

private:
    FILE* file_;
    uint8_t block_[4096];
    size_t pos_ = 0;
    size_t len_ = 0;
    bool atEnd_ = false;
};

// The decoded pixel stream: raw bytes, or runs that may cross row boundaries.
class PixelStream {
public:
    PixelStream(ByteReader& reader, bool runLength) : reader_(reader), runLength_(runLength) {}

    uint8_t next() {
        if (!runLength_) return reader_.next();
        if (pending_ > 0) {
            --pending_;
            return value_;
        }
        uint8_t b = reader_.next();
        if (b < kRunMarker) return b;
        uint32_t count = b & 63u;
        value_ = reader_.next();
        pending_ = count == 0 ? 0 : count - 1;  // a count of 0 delivers the value once
        return value_;
    }
    // Nothing but zeros can follow.
    bool exhausted() const { return pending_ == 0 && reader_.exhausted(); }

private:
    ByteReader& reader_;
    bool runLength_;
    uint32_t pending_ = 0;
    uint8_t value_ = 0;
};

class FileCloser {
public:
    explicit FileCloser(FILE* file) : file_(file) {}
    ~FileCloser() { std::fclose(file_); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    FILE* file_;
};

// The file's last 768 bytes, read without moving the decoding position.
bool readTrailingPalette(FILE* file, uint8_t* out768) {
    long position = std::ftell(file);
    bool ok = position >= 0 && std::fseek(file, -static_cast<long>(kPaletteBytes), SEEK_END) == 0 &&
              std::fread(out768, 1, kPaletteBytes, file) == static_cast<size_t>(kPaletteBytes);
    if (position < 0 || std::fseek(file, position, SEEK_SET) != 0) return false;
    return ok;
}

// Rows that are decoded: all of an image shorter than the limit, otherwise those whose
// y coordinate lies below it.
uint32_t rowsToDecode(uint32_t height, uint32_t minY) {
    if (height < kImageDecodeRows) return height;
    if (minY >= kImageDecodeRows) return 0;
    uint32_t rows = kImageDecodeRows - minY;
    return rows < height ? rows : height;
}

}  // namespace

void configureImageLoader(const char* options) {
    resources.imageLoaderReadsPalettes = true;
    if (options == nullptr) return;
    const char* p = options;
    while (*p != '\0') {
        while (*p == ' ') ++p;
        const char* token = p;
        while (*p != '\0' && *p != ' ') ++p;
        if (p - token < 2 || (token[0] != '-' && token[0] != '/')) continue;
        char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(token[1])));
        if (letter == 'e') {
            uint32_t value = 0;
            for (const char* d = token + 2; d < p && std::isdigit(static_cast<unsigned char>(*d)); ++d) {
                if (value < 1000) value = value * 10 + static_cast<uint32_t>(*d - '0');
            }
            resources.imageLoaderReadsPalettes = value != 255;
        }
    }
}

bool imageLoaderReadsPalettes() { return resources.imageLoaderReadsPalettes; }

bool loadImage(const char* fileName, int32_t paletteSlot, PcxImage& out, std::string* why) {
    out = PcxImage{};
    auto fail = [why](const std::string& reason) {
        if (why != nullptr) *why = reason;
        return false;
    };
    std::string cannotOpen;
    FILE* file = openDataFile(fileName, "rb", cannotOpen);
    if (file == nullptr) return fail(cannotOpen);
    FileCloser closer(file);

    uint8_t header[kHeaderBytes];
    if (std::fread(header, 1, kHeaderBytes, file) != kHeaderBytes) return fail("too short for a PCX image");
    const uint32_t version = header[1];
    const uint32_t encoding = header[2];
    const uint32_t bitsPerPixel = header[3];
    uint32_t planes = header[65];
    if (header[0] != kManufacturer) return fail("not a PCX image");
    if (version != 0 && version != 2 && version != 3 && version != 5) return fail("an unknown PCX version");
    if (encoding > 1) return fail("an unknown PCX encoding");
    if (planes > 4) return fail("more than four colour planes");
    if (planes == 0) planes = 1;

    const uint32_t minX = le16(header + 4);
    const uint32_t minY = le16(header + 6);
    const uint32_t maxX = le16(header + 8);
    const uint32_t maxY = le16(header + 10);
    const uint32_t bytesPerLine = le16(header + 66);
    if (maxX < minX || maxY < minY) return fail("its size is negative");
    const uint32_t width = maxX - minX + 1;
    const uint32_t height = maxY - minY + 1;
    if (width > kMaxImageSide || height > kMaxImageSide) return fail("larger than 16384 pixels on a side");
    const bool eightBit = bitsPerPixel * planes == 8;

    uint8_t palette[kPaletteBytes];
    const bool havePalette = resources.imageLoaderReadsPalettes && (version == 2 || version == 5) && eightBit &&
                             readTrailingPalette(file, palette);

    // Only the decoded rows are kept: a header may name 16384 rows, of which 200 at most decode.
    const uint32_t rows = eightBit ? rowsToDecode(height, minY) : 0;
    const size_t bytes = static_cast<size_t>(width) * rows;
    std::unique_ptr<uint8_t[]> pixels;
    if (bytes > 0) {
        pixels.reset(new (std::nothrow) uint8_t[bytes]());  // what is not decoded stays 0
        if (pixels == nullptr) return fail("not enough memory for its pixels");
        ByteReader reader(file);
        PixelStream stream(reader, encoding == 1);
        // Once the file is used up only zeros follow, and the pixels are zero already: a
        // truncated file with a wide header costs no more than its own bytes.
        for (uint32_t r = 0; r < rows && !stream.exhausted(); ++r) {
            uint8_t* row = pixels.get() + static_cast<size_t>(r) * width;
            for (uint32_t i = 0; i < bytesPerLine && !stream.exhausted(); ++i) {
                uint8_t v = stream.next();
                if (i < width) row[i] = v;
            }
        }
    }

    if (havePalette && paletteSlot >= 0 && paletteSlot < kPaletteSlots) {
        std::memcpy(resources.paletteArray[paletteSlot], palette, kPaletteBytes);
    }
    out.width = width;
    out.height = height;
    out.storedRows = rows;
    out.pixels = std::move(pixels);
    return true;
}

}  // namespace lv
