#include "engine/commands.h"

#include "effects/display_modes.h"
#include "effects/flames.h"
#include "effects/waves.h"
#include "engine/engine_state.h"

namespace lv {

namespace {

struct TableCounter {
    EffectEntry* table;
    int32_t count = -1;

    int32_t rows() {
        if (count < 0) {
            count = 0;
            while (table[count].handler != nullptr) ++count;
        }
        return count;
    }
};

TableCounter flames{flameTable};
TableCounter waves{waveTable};
TableCounter displays{displayTable};

// The first enabled row at or after `number`, cyclically; the start row when none is.
int32_t selectRow(TableCounter& counter, int32_t number) {
    int32_t count = counter.rows();
    if (count <= 0) return 0;
    int32_t k = number % count;
    while (k < 0) k += count;
    k %= count;
    const int32_t start = k;
    while (counter.table[k].enabled == 0) {
        k = (k + 1) % count;
        if (k == start) break;
    }
    return k;
}

}  // namespace

int32_t flameCount() { return flames.rows(); }
int32_t waveCount() { return waves.rows(); }
int32_t displayCount() { return displays.rows(); }

int32_t selectFlame(int32_t number) {
    int32_t row = selectRow(flames, number);
    engine.flameHandler = flameTable[row].handler;
    return row;
}

int32_t selectWave(int32_t number) {
    int32_t row = selectRow(waves, number);
    engine.waveHandler = waveTable[row].handler;
    engine.waveIndex = row;
    return row;
}

int32_t selectDisplay(int32_t number) {
    int32_t row = selectRow(displays, number);
    engine.displayHandler = displayTable[row].handler;
    geometry.workWidth = geometry.bufferWidth / displayDivisors[row][0];
    geometry.workHeight = geometry.bufferHeight / displayDivisors[row][1];
    return row;
}

void dispatchCommand(int32_t command) {
    switch (command) {
        case 1:
            engine.quit = 1;
            break;
        case 9:
            engine.changePending = 1;
            break;
        default:
            break;
    }
}

void changeEverything() {}

void imageCountdownStep() {}

}  // namespace lv
