#pragma once
#include <cstdint>

namespace lv {

// What a key asks of the key loop. None: no key, or the burst ended by itself.
enum class Command : int32_t {
    None = 0,
    Quit = 1,              // Escape
    NextWave = 6,          // W
    NextFlame = 7,         // F
    NextPalette = 8,       // P
    ChangeEverything = 9,  // Space
    NextDisplay = 10,      // D
    ToggleLock = 12,       // L
    NextColourScheme = 13,  // T
    NextTable = 16,        // A
    NextImage = 18,        // X
};

// Pumps the window messages and reads the bound keys. With poll false, returns the command
// recorded by the latest poll without polling. With poll true, returns the command of the
// first bound key that is down, only when it differs from the last poll's; otherwise None.
Command pollKeys(bool poll);

}  // namespace lv
