#include "engine/startup.h"

#include <cstddef>
#include <new>

#include "effects/flames.h"
#include "engine/engine_state.h"
#include "resources/translation.h"

namespace lv {

int32_t waveColourMaps[10][256];

namespace {

bool allocateWorkBuffers() {
    size_t bytes = static_cast<size_t>(geometry.bufferWidth) * static_cast<size_t>(geometry.bufferHeight);
    engine.workBuffer = new (std::nothrow) uint8_t[bytes]();
    engine.secondBuffer = new (std::nothrow) uint8_t[bytes]();
    if (engine.workBuffer == nullptr || engine.secondBuffer == nullptr) {
        freeWorkBuffers();
        return false;
    }
    return true;
}

}  // namespace

void freeWorkBuffers() {
    delete[] engine.workBuffer;
    delete[] engine.secondBuffer;
    engine.workBuffer = nullptr;
    engine.secondBuffer = nullptr;
}

void buildWaveColourMaps() {
    for (int32_t j = 0; j < 256; ++j) {
        int32_t d = j > 128 ? j - 128 : 128 - j;
        waveColourMaps[0][j] = 2 * d;
        waveColourMaps[1][j] = 255 - 2 * d;
        waveColourMaps[2][j] = j;
        waveColourMaps[3][j] = 255 - j;
        waveColourMaps[4][j] = d + 127;
        waveColourMaps[5][j] = (255 - d) + 127;
        waveColourMaps[6][j] = (j > 128 ? j - 128 : 128 - j) + 127;
        waveColourMaps[7][j] = d < 64 ? 255 : 4 * d;
        waveColourMaps[8][j] = d;
        waveColourMaps[9][j] = 255 - d;
    }
}

bool loadStartupResources() {
    if (!allocateWorkBuffers()) return false;
    buildDecayTable();
    loadTranslationTables();
    buildWaveColourMaps();
    return true;
}

}  // namespace lv
