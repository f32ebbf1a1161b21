#include "engine/commands.h"

#include "core/engine_state.h"
#include "core/random.h"
#include "effects/display_modes.h"
#include "effects/flames.h"
#include "effects/waves.h"
#include "engine/images.h"
#include "engine/palette_select.h"
#include "engine/run_state.h"
#include "resources/resource_state.h"
#include "resources/translation.h"

namespace lv {

namespace {

int32_t countRows(const EffectEntry* table, int32_t& rowCount) {
    if (rowCount < 0) {
        rowCount = 0;
        while (table[rowCount].handler != nullptr) ++rowCount;
    }
    return rowCount;
}

// value % count, or 0 for a table or list that is empty.
int32_t wrap(int32_t value, int32_t count) { return count > 0 ? value % count : 0; }

// No command: the burst ended by itself.
void automaticChanges() {
    if (engine.changedThisTurn != 0) {
        engine.changedThisTurn = 0;
        engine.changePending = 0;
    } else if (engine.lock == 0) {
        engine.changePending = 1;
    }
    if (engine.imagePending != 0 && resources.imageCount > 0) flashImage();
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

int32_t flameCount() { return countRows(flameTable, runState.flameRows); }
int32_t waveCount() { return countRows(waveTable, runState.waveRows); }
int32_t displayCount() { return countRows(displayTable, runState.displayRows); }

int32_t selectFlame(int32_t number) {
    int32_t row = selectRow(flameTable, runState.flameRows, number);
    engine.flameHandler = flameTable[row].handler;
    return row;
}

int32_t selectWave(int32_t number) {
    int32_t row = selectRow(waveTable, runState.waveRows, number);
    engine.waveHandler = waveTable[row].handler;
    engine.waveIndex = row;
    return row;
}

int32_t selectDisplay(int32_t number) {
    int32_t row = selectRow(displayTable, runState.displayRows, number);
    engine.displayHandler = displayTable[row].handler;
    geometry.workWidth = geometry.bufferWidth / displayDivisors[row][0];
    geometry.workHeight = geometry.bufferHeight / displayDivisors[row][1];
    return row;
}

void dispatchCommand(Command command) {
    switch (command) {
        case Command::None:
            automaticChanges();
            break;
        case Command::Quit:
            engine.quit = 1;
            break;
        case Command::NextWave:
            selectWave(wrap(engine.waveIndex + 1, waveCount()));
            engine.changedThisTurn = 1;
            break;
        case Command::NextFlame:
            engine.flameIndex = selectFlame(engine.flameIndex + 1);
            engine.changedThisTurn = 1;
            break;
        case Command::NextPalette:
            setPalette(wrap(engine.paletteIndex + 1, resources.paletteCount));
            engine.changedThisTurn = 1;
            break;
        case Command::ChangeEverything:
            engine.changePending = 1;
            break;
        case Command::NextDisplay:
            engine.displayIndex = selectDisplay(wrap(engine.displayIndex + 1, displayCount()));
            engine.changedThisTurn = 1;
            break;
        case Command::ToggleLock:  // unlocking asks for a change at once, locking cancels one
            engine.lock = engine.lock == 0 ? 1 : 0;
            engine.changePending = engine.lock == 0 ? 1 : 0;
            engine.changedThisTurn = 1;
            break;
        case Command::NextColourScheme:
            engine.colourScheme = (engine.colourScheme + 1) % kColourSchemes;
            engine.changedThisTurn = 1;
            break;
        case Command::NextTable: {
            const int32_t tables = translationTableCount();
            if (tables != 0) engine.translationIndex = (engine.translationIndex + 1) % tables;
            engine.changedThisTurn = 1;
            break;
        }
        case Command::NextImage:
            if (resources.imageCount > 0) showNextImage();
            break;
    }
}

void changeEverything() {
    engine.colourScheme = rnd() % kColourSchemes;
    setPalette(wrap(rnd(), resources.paletteCount));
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
        if (resources.imageCount > 0 && engine.lock == 0) engine.imagePending = 1;
        engine.imageCountdown = rnd() % 5;
    }
}

}  // namespace lv
