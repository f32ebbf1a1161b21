#include "engine/images.h"

namespace lv {

ImageSlot imageSlots[kImageSlots];
int32_t imageCount = 0;
uint8_t* imagePalettes = nullptr;

void freeImages() {
    for (ImageSlot& slot : imageSlots) {
        delete[] slot.pixels;
        slot = ImageSlot{};
    }
    imageCount = 0;
    delete[] imagePalettes;
    imagePalettes = nullptr;
}

}  // namespace lv
