#pragma once
#include <cstdint>

#include "resources/resource_state.h"

namespace lv {

// Frees every image's pixels and the image palette block, and empties the slots.
void freeImages();

// Pastes a random image into the work buffer (a random piece, or the whole image at the
// top-left corner) and often switches to its palette. Needs at least one image.
void flashImage();
// Shows the next image whole at the top-left corner of the work area. Needs at least one image.
void showNextImage();

// The two ways a flash pastes an image; exposed so that tests can check each one.
void flashPiece(const ImageSlot& image);  // a random piece at a random place in the work area
void flashWhole(const ImageSlot& image);  // the whole image, rows bufferWidth apart

}  // namespace lv
