#pragma once
// The hash a run prints for each frame shown (--print-frame-hashes, and the browser's page):
// FNV-1a over what the frame shows, so that the same frames give the same hashes everywhere.
#include <cstdint>

#include "platform/display.h"

namespace lv {

// An 8-bit frame: its rows, then its palette.
uint64_t frameHash(const PresentedFrame& frame);
// A 3D frame: its red, green and blue bytes.
uint64_t frameHash(const PresentedRgbFrame& frame);

}  // namespace lv
