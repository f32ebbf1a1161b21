#include "engine/images.h"

#include <algorithm>
#include <cstring>

#include "core/engine_state.h"
#include "core/random.h"
#include "engine/engine_internals.h"
#include "engine/palette_select.h"
#include "resources/resource_state.h"

namespace lv {

namespace {

// Smallest piece a flash pastes, in each direction, unless the image or the work area clips it.
constexpr int32_t kMinPiece = 50;

// Copies `rows` rows of `columns` bytes from the image to the work buffer (rows `stride`
// apart). Rows the loader did not decode are 0.
void copyRows(const ImageSlot& image, uint32_t fromX, uint32_t fromY, uint8_t* to, int32_t stride,
              int32_t columns, int32_t rows) {
    for (int32_t i = 0; i < rows; ++i) {
        uint8_t* dest = to + static_cast<size_t>(i) * stride;
        const uint32_t y = fromY + static_cast<uint32_t>(i);
        if (y < image.storedRows) {
            std::memcpy(dest, image.row(y) + fromX, static_cast<size_t>(columns));
        } else {
            std::memset(dest, 0, static_cast<size_t>(columns));
        }
    }
}

// Copies image `index`'s palette into the image palette slot.
void useImagePalette(int32_t index) {
    const int32_t slot = resources.imagePaletteSlot;
    if (resources.imagePalettes == nullptr || slot < 0 || slot >= kPaletteSlots) return;
    std::memcpy(resources.paletteArray[slot], resources.imagePalettes.get() + static_cast<size_t>(index) * kPaletteBytes,
                kPaletteBytes);
}

int32_t flameHoldFrames() { return rnd() % 90 + 30; }

}  // namespace

void freeImages() {
    for (ImageSlot& slot : resources.imageSlots) slot = ImageSlot{};
    resources.imageCount = 0;
    resources.imagePalettes.reset();
}

void flashPiece(const ImageSlot& image) {
    const int32_t workWidth = geometry.workWidth;
    const int32_t workHeight = geometry.workHeight;
    if (image.width == 0 || image.height == 0 || workWidth <= kMinPiece || workHeight <= kMinPiece) return;

    const uint32_t sx = static_cast<uint32_t>(rnd()) % image.width;
    const uint32_t sy = static_cast<uint32_t>(rnd()) % image.height;
    const int32_t dx = rnd() % (workWidth - kMinPiece);
    const int32_t dy = rnd() % (workHeight - kMinPiece);
    int64_t w = rnd() % (workWidth - kMinPiece) + kMinPiece;
    int64_t h = rnd() % (workHeight - kMinPiece) + kMinPiece;

    // The clip keeps the piece off the image's last column and row, as it always has.
    if (sx + w >= image.width) w = static_cast<int64_t>(image.width) - 1 - sx;
    if (sy + h >= image.height) h = static_cast<int64_t>(image.height) - 1 - sy;
    if (dx + w >= workWidth) w = workWidth - 1 - dx;
    if (dy + h >= workHeight) h = workHeight - 1 - dy;
    if (w % 2 != 0) --w;

    uint8_t* to = engine.workBuffer + static_cast<size_t>(dy) * workWidth + dx;
    copyRows(image, sx, sy, to, workWidth, static_cast<int32_t>(w), static_cast<int32_t>(h));
}

void flashWhole(const ImageSlot& image) {
    // Rows bufferWidth apart even when the work area is narrower: the image lands sheared
    // in a halved work area.
    const int32_t columns = static_cast<int32_t>(std::min<uint32_t>(geometry.bufferWidth, image.width));
    const int32_t rows = static_cast<int32_t>(std::min<uint32_t>(geometry.bufferHeight, image.height));
    copyRows(image, 0, 0, engine.workBuffer, geometry.bufferWidth, columns, rows);
}

void flashImage() {
    if (resources.imageCount <= 0) return;
    engineInternals.flameHold = flameHoldFrames();
    engineInternals.changedThisTurn = false;
    engineInternals.changePending = false;
    engineInternals.imageIndex = rnd() % resources.imageCount;
    const ImageSlot& image = resources.imageSlots[engineInternals.imageIndex];
    const int32_t mode = rnd() % 2;
    if (engine.workBuffer != nullptr && image.width != 0) {
        if (mode == 0) {
            flashPiece(image);
        } else {
            flashWhole(image);
        }
    }
    engineInternals.imagePending = true;
    useImagePalette(engineInternals.imageIndex);
    if (rnd() % 3 != 0) {
        setPalette(resources.imagePaletteSlot);
        engineInternals.imagePending = false;
    }
    // Pending still: one flash in three keeps it for the next turn that ends without a key.
    if (engineInternals.imagePending && rnd() % 3 == 0) setPalette(resources.imagePaletteSlot);
    if (!engineInternals.imagePending && rnd() % 3 == 0) setPalette(engineInternals.savedPalette);
}

void showNextImage() {
    if (resources.imageCount <= 0) return;
    engineInternals.imageIndex = (engineInternals.imageIndex + 1) % resources.imageCount;
    const ImageSlot& image = resources.imageSlots[engineInternals.imageIndex];
    if (engine.workBuffer != nullptr && image.width != 0) {
        const int32_t columns = static_cast<int32_t>(std::min<uint32_t>(geometry.workWidth, image.width));
        const int32_t rows = static_cast<int32_t>(std::min<uint32_t>(geometry.workHeight, image.height));
        copyRows(image, 0, 0, engine.workBuffer, geometry.workWidth, columns, rows);
    }
    useImagePalette(engineInternals.imageIndex);
    if (rnd() % 2 != 0) setPalette(resources.imagePaletteSlot);
    engineInternals.flameHold = flameHoldFrames();
    engineInternals.changedThisTurn = true;
}

}  // namespace lv
