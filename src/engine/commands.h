#pragma once
#include <cstdint>

namespace lv {

// Selection: the first enabled row at or after `number` (cyclically) of each table.
int32_t selectFlame(int32_t number);    // caller stores the result as the flame index
int32_t selectWave(int32_t number);     // stores the wave index itself and returns it
int32_t selectDisplay(int32_t number);  // caller stores the result; sets the work area

int32_t flameCount();
int32_t waveCount();
int32_t displayCount();

void dispatchCommand(int32_t command);
void changeEverything();
void imageCountdownStep();

}  // namespace lv
