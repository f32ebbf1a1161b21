/*
 * Hashes what a presented frame shows with 64-bit FNV-1a. An 8-bit frame is hashed by the visible
 * bytes of each row and then by its palette. An RGB frame is hashed by its packed bytes.
 */
#include "platform/frame_hash.h"

#include <cstddef>

namespace lv {

namespace {

// FNV-1a, running over several pieces.
struct FrameHash {
    uint64_t value = 1469598103934665603ull;
    void mix(const uint8_t* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            value ^= bytes[i];
            value *= 1099511628211ull;
        }
    }
};

}  // namespace

uint64_t frameHash(const PresentedFrame& frame) {
    FrameHash hash;
    for (int32_t y = 0; y < frame.height; ++y) {
        // Only `width` bytes of each row are mixed, and the padding up to `pitch` is skipped, so
        // two buffers with the same pixels but different pitches hash alike.
        hash.mix(frame.pixels + static_cast<size_t>(y) * frame.pitch, static_cast<size_t>(frame.width));
    }
    // A fixed 768 palette bytes are mixed after all rows, so a change to the palette alone changes
    // the hash.
    hash.mix(frame.palette, 768);
    return hash.value;
}

uint64_t frameHash(const PresentedRgbFrame& frame) {
    FrameHash hash;
    hash.mix(frame.rgb, static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 3);
    return hash.value;
}

}  // namespace lv
