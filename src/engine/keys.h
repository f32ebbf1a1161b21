#pragma once
#include <cstdint>

namespace lv {

// Pumps the window messages and reads the bound keys. With poll false, returns the command
// recorded by the latest poll without polling. With poll true, returns the command of the
// first bound key that is down, only when it differs from the last poll's; otherwise 0.
int32_t pollKeys(bool poll);

// Forgets the recorded command (program start).
void resetKeyPoll();

}  // namespace lv
