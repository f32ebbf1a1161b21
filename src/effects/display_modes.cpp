#include "effects/display_modes.h"

#include "engine/engine_state.h"
#include "output/screen.h"

namespace lv {

namespace {

void displayUpwards() { presentFrame(engine.workBuffer, 0); }

}  // namespace

const int32_t displayDivisors[8][2] = {{1, 1}, {1, 1}, {1, 2}, {1, 2},
                                       {2, 2}, {2, 1}, {2, 1}, {2, 2}};

EffectEntry displayTable[] = {
    {displayUpwards, 255, "Upwards"},
    {nullptr, 0, "<BAD>"},
};

}  // namespace lv
