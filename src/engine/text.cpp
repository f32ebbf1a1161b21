/*
 * Draws bitmap-font text into the engine's work buffer and hands out the fixed silence messages.
 * drawText walks each character's glyph rows and turns each set bit into a scale x scale block
 * through fillBlock, which mirrors rows when the display index is not 0 and drops bytes outside
 * the buffer.
 */
#include "engine/text.h"

#include <cstddef>

#include "core/engine_state.h"
#include "engine/engine_internals.h"

namespace lv {

namespace {

constexpr int32_t kMirrorRow = 199;

// Rows of 21 bytes: 19 characters, the terminator and one spare.
constexpr char kSilenceMessages[kSilenceMessageCount][21] = {
    " Wheres the music? ",
    "       JOLT !      ",
    "      Hey, You!!   ",
    " Turn The Music On ",
    "    Lets Party!!!  ",
    " Is this thing on? ",
    "Sounds of Silence ?",
    "     The Quarn     ",
    "  Feed me sound!   ",
    "  Hello? Anyone?   ",
    " Press F1 for help ",
    "Consume!           ",
    "   Play it loud!   ",
    "Wheres Lumivex 6.0?",
    "   Subliminal Ads  ",
    "Read a book        ",
    "     Get a life....",
    "      SMILE!       ",
    "    Lumivex 5.3    ",
    " Quarn Productions ",
};

// Checked at compile time: any message not exactly 19 characters stops the build, even though a
// row has room for 20.
constexpr bool allMessagesFit() {
    for (const auto& message : kSilenceMessages) {
        int32_t length = 0;
        while (message[length] != '\0') ++length;
        if (length != kSilenceMessageLength) return false;
    }
    return true;
}
static_assert(allMessagesFit(), "every silence message is 19 characters");

// One font pixel: a scale x scale block, rows running upward from the mirrored row when the
// display mode mirrors. Bytes that would fall outside the buffer are skipped.
void fillBlock(uint8_t* buffer, ptrdiff_t bufferBytes, int32_t stride, bool mirrored, int32_t px,
               int32_t py, int32_t scale, uint8_t value) {
    for (int32_t dy = 0; dy < scale; ++dy) {
        // Example: mirrored, py 0 and scale 2 fill rows 199 and 198.
        const int32_t row = mirrored ? kMirrorRow - (py + dy) : py + dy;
        const ptrdiff_t start = static_cast<ptrdiff_t>(row) * stride + px;
        for (int32_t dx = 0; dx < scale; ++dx) {
            const ptrdiff_t at = start + dx;
            // The bound is the whole buffer, not the row, so a block past the right edge wraps
            // into the next row while nothing lands before or after the buffer.
            if (at >= 0 && at < bufferBytes) buffer[at] = value;
        }
    }
}

}  // namespace

void drawText(int32_t x, int32_t y, int32_t scale, int32_t colour, const char* text) {
    if (scale <= 0 || text == nullptr || engine.workBuffer == nullptr) return;
    const ptrdiff_t bufferBytes =
        static_cast<ptrdiff_t>(geometry.bufferWidth) * static_cast<ptrdiff_t>(geometry.bufferHeight);
    const bool mirrored = engineInternals.displayIndex != 0;
    const uint8_t value = static_cast<uint8_t>(colour & 0xFF);

    for (const char* c = text; *c != '\0'; ++c, x += kFontWidth * scale) {
        const uint8_t* glyph = fontGlyph(static_cast<uint8_t>(*c));
        for (int32_t r = 0; r < kFontHeight; ++r) {
            const uint8_t bits = glyph[r];
            if (bits == 0) continue;
            for (int32_t col = 0; col < kFontWidth; ++col) {
                // Bit 7 is the leftmost column; with scale 2 and x 10, column 3 fills columns 16
                // and 17.
                if ((bits & (0x80 >> col)) == 0) continue;
                fillBlock(engine.workBuffer, bufferBytes, geometry.workWidth, mirrored, x + col * scale,
                          y + r * scale, scale, value);
            }
        }
    }
}

const char* silenceMessage(int32_t index) {
    // C++ keeps the sign of the remainder, so -1 stays -1 here and the next line turns it into 19.
    index %= kSilenceMessageCount;
    if (index < 0) index += kSilenceMessageCount;
    return kSilenceMessages[index];
}

}  // namespace lv
