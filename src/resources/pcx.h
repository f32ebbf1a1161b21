#pragma once
// The image loader: 8-bit PCX files, raw or run-length encoded, with a 256-colour palette.
#include <cstdint>
#include <string>

#include "resources/resource_state.h"

namespace lv {

// Largest width and height the loader accepts; bigger headers are rejected before anything
// is allocated.
constexpr uint32_t kMaxImageSide = 16384;
// Rows of a tall image that are decoded: those whose y coordinate lies below this.
constexpr uint32_t kImageDecodeRows = 200;

// A loaded image: its size, and the decoded rows (the rows below them read as 0).
using PcxImage = ImageSlot;

// Sets the loader options from a string of blank-separated tokens. "-eN" (or "/eN"), N in
// 0..255: 255 turns palette reading off, any other value on. Other tokens (such as "-c",
// centring on a 320x200 display, which does not change the stored image) are ignored.
void configureImageLoader(const char* options);

// Loads a PCX file. On success fills `out` (its decoded rows, always fully defined) and,
// for a version 2 or 5 file of 8 bits per pixel with palette reading on, writes the file's
// palette (its last 768 bytes, full range) into palette slot `paletteSlot`. On failure
// allocates nothing and leaves the slot as it was.
// `why`, when given, says what was wrong with a file that failed.
bool loadImage(const char* fileName, int32_t paletteSlot, PcxImage& out, std::string* why = nullptr);

// Bytes a loaded image holds: only decoded rows are stored, so even the largest header the
// loader accepts costs at most kMaxImageSide x kImageDecodeRows bytes.
inline size_t storedBytes(const PcxImage& image) { return static_cast<size_t>(image.width) * image.storedRows; }

// Whether palette reading is on (for tests).
bool imageLoaderReadsPalettes();

}  // namespace lv
