/*
 * Runs a particle interlude as a frame loop over the whole buffer. Each frame keeps, fades or
 * clears what stays of the last picture, steps sound and particles, reloads the palette and
 * presents the work buffer. The loop shares the stop flag and flameHold with the burst code, and
 * takes its frame budget from engineConstants the same way a burst does.
 */
#include "engine/interlude.h"

#include <cstring>

#include "audio/sound_frame.h"
#include "core/engine_state.h"
#include "core/random.h"
#include "engine/engine_internals.h"
#include "engine/keys.h"
#include "engine/palette_select.h"
#include "engine/run.h"
#include "output/screen.h"
#include "particles3d/particles.h"
#include "resources/resource_state.h"
#include "resources/translation.h"

namespace lv {

namespace {

constexpr int32_t kPaletteChangeFrames = 400;

size_t workAreaBytes() { return static_cast<size_t>(geometry.workWidth) * static_cast<size_t>(geometry.workHeight); }

// What stays of the last frame: nothing, trails, or trails that fade.
void drawBackground(int32_t number) {
    uint8_t* work = engine.workBuffer;
    if (work == nullptr) return;
    switch (number) {
        case 0:
            // While flameHold is still counting down, the last frame is kept instead of cleared.
            if (engineInternals.flameHold == 0) std::memset(work, 0, workAreaBytes());
            break;
        case 1:
            if (engine.translationIndex != 0) applyTranslationTable();
            break;
        default: {
            if (engine.translationIndex != 0) applyTranslationTable();
            uint8_t* pixels = engine.workBuffer;
            const size_t count = workAreaBytes();
            // Each nonzero byte drops by one per frame, so a trail at 255 reaches 0 after 255
            // frames; 0 stays 0 and never wraps to 255.
            for (size_t i = 0; i < count; ++i) pixels[i] = static_cast<uint8_t>(pixels[i] - (pixels[i] != 0 ? 1 : 0));
            break;
        }
    }
}

}  // namespace

void runInterlude(int32_t number) {
    // With the default constants and a non-negative rnd(), this gives 200 to 949 frames.
    int32_t budget = rnd() % engineConstants.extraFramesPerBurst + engineConstants.minFramesPerBurst;
    // The interlude draws on the whole buffer until the next display mode is chosen.
    geometry.workWidth = geometry.bufferWidth;
    geometry.workHeight = geometry.bufferHeight;
    // The background drawn below follows the number startInterlude returns, given the full buffer
    // size set just above.
    number = startInterlude(number, geometry.workWidth, geometry.workHeight);

    int32_t frame = 0;
    // pollKeys runs first in each test, so a new key ends the loop; the command it records is what
    // runKeyLoopTurn later reads through lastPolledCommand.
    while (pollKeys() == Command::None && budget > 0 && !engineInternals.stop && !frameLimitReached()) {
        --budget;
        // Every 400th frame picks a random palette; the count check keeps the modulo from dividing
        // by zero.
        if (++frame % kPaletteChangeFrames == 0 && resources.paletteCount > 0) {
            setPalette(rnd() % resources.paletteCount);
        }
        if (engineInternals.flameHold > 0) --engineInternals.flameHold;
        drawBackground(number);
        stepSound();
        stepParticles();
        refreshPalette();
        if (engine.workBuffer != nullptr) presentFrame(engine.workBuffer, false);
    }
}

}  // namespace lv
