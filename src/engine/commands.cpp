/*
 * Picks the flame, wave and display effects from their handler tables and applies the key loop's
 * commands to the shared engine state. Each manual command sets changedThisTurn, which the next
 * turn without a command reads to clear a pending automatic change instead of requesting one.
 * changeEverything redraws every choice at random, and imageCountdownStep paces image flashes.
 * Each table is counted once, on first use, into its row count in engineInternals.
 */
#include "engine/commands.h"

#include "core/engine_state.h"
#include "core/random.h"
#include "effects/display_modes.h"
#include "effects/flames.h"
#include "effects/waves.h"
#include "engine/engine_internals.h"
#include "engine/images.h"
#include "engine/palette_select.h"
#include "resources/resource_state.h"
#include "resources/translation.h"

namespace lv {

namespace {

// Counts rows up to the first one without a handler, but only while the cache is still negative;
// later calls return the cached count, so a table must not change length after its first use.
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
    // A command this turn postpones the automatic change: both flags are cleared, so no new scene
    // is requested. With no command and no lock, the next change is requested.
    if (engineInternals.changedThisTurn) {
        engineInternals.changedThisTurn = false;
        engineInternals.changePending = false;
    } else if (!engineInternals.lock) {
        engineInternals.changePending = true;
    }
    if (engineInternals.imagePending && resources.imageCount > 0) flashImage();
}

}  // namespace

int32_t selectRow(const EffectEntry* table, int32_t& rowCount, int32_t number) {
    const int32_t count = countRows(table, rowCount);
    if (count <= 0) return 0;
    // The sign of % follows the dividend, so negative numbers are brought into range: with 5 rows,
    // -7 % 5 is -2, and adding 5 gives row 3.
    int32_t k = number % count;
    while (k < 0) k += count;
    k %= count;
    const int32_t start = k;
    // Scans forward cyclically to the first enabled row. With 4 rows, number 6 starts at row 2; if
    // row 2 is disabled and row 3 enabled, the result is 3. Stopping on the way back to the start
    // keeps the loop from running forever.
    while (!table[k].enabled) {
        k = (k + 1) % count;
        if (k == start) break;
    }
    return k;
}

int32_t flameCount() { return countRows(flameTable, engineInternals.flameRows); }
int32_t waveCount() { return countRows(waveTable, engineInternals.waveRows); }
int32_t displayCount() { return countRows(displayTable, engineInternals.displayRows); }

int32_t selectFlame(int32_t number) {
    int32_t row = selectRow(flameTable, engineInternals.flameRows, number);
    engineInternals.flameHandler = flameTable[row].handler;
    return row;
}

int32_t selectWave(int32_t number) {
    int32_t row = selectRow(waveTable, engineInternals.waveRows, number);
    engineInternals.waveHandler = waveTable[row].handler;
    engineInternals.waveIndex = row;
    return row;
}

int32_t selectDisplay(int32_t number) {
    int32_t row = selectRow(displayTable, engineInternals.displayRows, number);
    engineInternals.displayHandler = displayTable[row].handler;
    // The work area is the buffer divided by this row's divisors; for example, a 640-wide buffer
    // with divisor 2 gives 320.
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
            engineInternals.quit = true;
            break;
        case Command::NextWave:
            selectWave(wrap(engineInternals.waveIndex + 1, waveCount()));
            engineInternals.changedThisTurn = true;
            break;
        case Command::NextFlame:
            // No wrap is needed because selectRow reduces any number modulo the flame count.
            engineInternals.flameIndex = selectFlame(engineInternals.flameIndex + 1);
            engineInternals.changedThisTurn = true;
            break;
        case Command::NextPalette:
            setPalette(wrap(engineInternals.paletteIndex + 1, resources.paletteCount));
            engineInternals.changedThisTurn = true;
            break;
        case Command::ChangeEverything:
            engineInternals.changePending = true;
            break;
        case Command::NextDisplay:
            engineInternals.displayIndex = selectDisplay(wrap(engineInternals.displayIndex + 1, displayCount()));
            engineInternals.changedThisTurn = true;
            break;
        case Command::ToggleLock:  // unlocking asks for a change at once, locking cancels one
            engineInternals.lock = !engineInternals.lock;
            engineInternals.changePending = !engineInternals.lock;
            engineInternals.changedThisTurn = true;
            break;
        case Command::NextColourScheme:
            engine.colourScheme = (engine.colourScheme + 1) % kColourSchemes;
            engineInternals.changedThisTurn = true;
            break;
        case Command::NextTable: {
            const int32_t tables = translationTableCount();
            // With no translation tables the index is left alone, which avoids a modulo by zero.
            if (tables != 0) engine.translationIndex = (engine.translationIndex + 1) % tables;
            engineInternals.changedThisTurn = true;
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
    engineInternals.flameIndex = selectFlame(rnd());
    selectWave(wrap(rnd(), waveCount()));
    engineInternals.displayIndex = selectDisplay(wrap(rnd(), displayCount()));
    // No interlude five times in eight, each of the three kinds once in eight.
    engine.interludeKind = rnd() % 2 != 0 ? rnd() % 4 : 0;
    const int32_t tables = translationTableCount();
    // One draw in five picks a random translation table; otherwise, and always when there are no
    // tables, the index is 0.
    engine.translationIndex = tables != 0 && rnd() % 5 == 0 ? rnd() % tables : 0;
    engineInternals.changedThisTurn = true;
}

void imageCountdownStep() {
    --engineInternals.imageCountdown;
    // When the count reaches zero, an image is requested unless there are no images or the lock is
    // on, and a new count of rnd() % 5 steps begins.
    if (engineInternals.imageCountdown <= 0) {
        if (resources.imageCount > 0 && !engineInternals.lock) engineInternals.imagePending = true;
        engineInternals.imageCountdown = rnd() % 5;
    }
}

}  // namespace lv
