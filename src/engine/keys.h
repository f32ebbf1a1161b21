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

// Takes every waiting window message. A key press is remembered until the key poll next asks
// about that key; Deactivate and Quit stop the run (requestStop); every other message, and
// those two, then go to the run's handler, if it has one. Does nothing without a message queue.
void pumpMessages();

// Pumps the messages, then reads the bound keys in order (Escape first, so it beats every other
// key): a key counts when it is held now, or was pressed since it was last asked about even if
// it is up again, so a tap between two polls is not lost. Records the first key's command (None
// when no key counts) and returns it only when it differs from the previous poll's record;
// otherwise None. Keys after the first one that counts are not asked about this time.
Command pollKeys();

// The command the latest poll recorded, without polling.
Command lastPolledCommand();

}  // namespace lv
