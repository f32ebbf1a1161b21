#include "engine/commands.h"

#include "effects/display_modes.h"
#include "effects/flames.h"
#include "effects/waves.h"
#include "engine/engine_state.h"
#include "engine/images.h"
#include "engine/random.h"
#include "resources/palette.h"
#include "resources/translation.h"

namespace lv {

namespace {

// Row counts of the three tables, counted on first use and kept for the process.
int32_t flameRows = -1;
int32_t waveRows = -1;
int32_t displayRows = -1;

int32_t countRows(const EffectEntry* table, int32_t& rowCount) {
    if (rowCount < 0) {
        rowCount = 0;
        while (table[rowCount].handler != nullptr) ++rowCount;
    }
    return rowCount;
}

// value % count, or 0 for a table or list that is empty.
int32_t wrap(int32_t value, int32_t count) { return count > 0 ? value % count : 0; }

constexpr int32_t kColourSchemes = 10;

// Command 0: the burst ended by itself.
void automaticChanges() {
    if (engine.changedThisTurn != 0) {
        engine.changedThisTurn = 0;
        engine.changePending = 0;
    } else if (engine.lock == 0) {
        engine.changePending = 1;
    }
    if (engine.imagePending != 0 && imageCount > 0) flashImage();
}

}  // namespace

int32_t selectRow(const EffectEntry* table, int32_t& rowCount, int32_t number) {
    const int32_t count = countRows(table, rowCount);
    if (count <= 0) return 0;
    int32_t k = number % count;
    while (k < 0) k += count;
    k %= count;
    const int32_t start = k;
    while (table[k].enabled == 0) {
        k = (k + 1) % count;
        if (k == start) break;
    }
    return k;
}

int32_t flameCount() { return countRows(flameTable, flameRows); }
int32_t waveCount() { return countRows(waveTable, waveRows); }
int32_t displayCount() { return countRows(displayTable, displayRows); }

int32_t selectFlame(int32_t number) {
    int32_t row = selectRow(flameTable, flameRows, number);
    engine.flameHandler = flameTable[row].handler;
    return row;
}

int32_t selectWave(int32_t number) {
    int32_t row = selectRow(waveTable, waveRows, number);
    engine.waveHandler = waveTable[row].handler;
    engine.waveIndex = row;
    return row;
}

int32_t selectDisplay(int32_t number) {
    int32_t row = selectRow(displayTable, displayRows, number);
    engine.displayHandler = displayTable[row].handler;
    geometry.workWidth = geometry.bufferWidth / displayDivisors[row][0];
    geometry.workHeight = geometry.bufferHeight / displayDivisors[row][1];
    return row;
}

void dispatchCommand(int32_t command) {
    switch (command) {
        case 0:
            automaticChanges();
            break;
        case 1:  // Escape
            engine.quit = 1;
            break;
        case 6:  // W
            selectWave(wrap(engine.waveIndex + 1, waveCount()));
            engine.changedThisTurn = 1;
            break;
        case 7:  // F
            engine.flameIndex = selectFlame(engine.flameIndex + 1);
            engine.changedThisTurn = 1;
            break;
        case 8:  // P
            setPalette(wrap(engine.paletteIndex + 1, paletteCount));
            engine.changedThisTurn = 1;
            break;
        case 9:  // Space
            engine.changePending = 1;
            break;
        case 10:  // D
            engine.displayIndex = selectDisplay(wrap(engine.displayIndex + 1, displayCount()));
            engine.changedThisTurn = 1;
            break;
        case 12:  // L: unlocking asks for a change at once, locking cancels one
            engine.lock = engine.lock == 0 ? 1 : 0;
            engine.changePending = engine.lock == 0 ? 1 : 0;
            engine.changedThisTurn = 1;
            break;
        case 13:  // T
            engine.colourScheme = (engine.colourScheme + 1) % kColourSchemes;
            engine.changedThisTurn = 1;
            break;
        case 16: {  // A
            const int32_t tables = translationTableCount();
            if (tables != 0) engine.translationIndex = (engine.translationIndex + 1) % tables;
            engine.changedThisTurn = 1;
            break;
        }
        case 18:  // X
            if (imageCount > 0) showNextImage();
            break;
        default:
            break;
    }
}

void changeEverything() {
    engine.colourScheme = rnd() % kColourSchemes;
    setPalette(wrap(rnd(), paletteCount));
    engine.flameIndex = selectFlame(rnd());
    selectWave(wrap(rnd(), waveCount()));
    engine.displayIndex = selectDisplay(wrap(rnd(), displayCount()));
    // No interlude five times in eight, each of the three kinds once in eight.
    engine.interludeKind = rnd() % 2 != 0 ? rnd() % 4 : 0;
    const int32_t tables = translationTableCount();
    engine.translationIndex = tables != 0 && rnd() % 5 == 0 ? rnd() % tables : 0;
    engine.changedThisTurn = 1;
}

void imageCountdownStep() {
    --engine.imageCountdown;
    if (engine.imageCountdown <= 0) {
        if (imageCount > 0 && engine.lock == 0) engine.imagePending = 1;
        engine.imageCountdown = rnd() % 5;
    }
}

}  // namespace lv
