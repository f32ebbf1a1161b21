#pragma once
#include <cstdint>

#include "core/effect_entry.h"
#include "engine/keys.h"

namespace lv {

// Selection: the first enabled row at or after `number` (cyclically) of each table.
int32_t selectFlame(int32_t number);    // caller stores the result as the flame index
int32_t selectWave(int32_t number);     // stores the wave index itself and returns it
int32_t selectDisplay(int32_t number);  // caller stores the result; sets the work area

int32_t flameCount();
int32_t waveCount();
int32_t displayCount();

// The selection rule on any table ending in a row without a handler. `rowCount` caches the
// number of rows (negative: not counted yet). When every row is disabled, the start row.
int32_t selectRow(const EffectEntry* table, int32_t& rowCount, int32_t number);

void dispatchCommand(Command command);
void changeEverything();
void imageCountdownStep();

}  // namespace lv
