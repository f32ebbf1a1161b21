#pragma once
// The image loader: 8-bit PCX files, raw or run-length encoded, with a 256-colour palette.
#include <cstdint>

namespace lv {

// Largest width and height the loader accepts; bigger headers are rejected before anything
// is allocated.
constexpr uint32_t kMaxImageSide = 16384;
// Rows of a tall image that are decoded: those whose y coordinate lies below this.
constexpr uint32_t kImageDecodeRows = 200;

struct PcxImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t* pixels = nullptr;  // width x height palette indices, row by row; owned by the caller (delete[])
};

// Sets the loader options from a string of blank-separated tokens. "-eN" (or "/eN"), N in
// 0..255: 255 turns palette reading off, any other value on. "-c": centring on a 320x200
// display, which does not change the stored image. Other tokens are ignored.
void configureImageLoader(const char* options);

// Loads a PCX file. On success fills `out` (a new pixel block, always fully defined) and,
// for a version 2 or 5 file of 8 bits per pixel with palette reading on, writes the file's
// palette (its last 768 bytes, full range) into palette slot `paletteSlot`. On failure
// allocates nothing and leaves the slot as it was.
bool loadImage(const char* fileName, int32_t paletteSlot, PcxImage& out);

// Whether palette reading is on (for tests).
bool imageLoaderReadsPalettes();

}  // namespace lv
