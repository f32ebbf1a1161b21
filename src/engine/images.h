#pragma once
#include <cstdint>

namespace lv {

constexpr int32_t kImageSlots = 32;

struct ImageSlot {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t* pixels = nullptr;
};

extern ImageSlot imageSlots[kImageSlots];
extern int32_t imageCount;
extern uint8_t* imagePalettes;  // kImageSlots x 768 bytes

// Frees every image's pixels and the image palette block, and empties the slots.
void freeImages();

}  // namespace lv
