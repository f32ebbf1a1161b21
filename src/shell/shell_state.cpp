/*
 * Holds the single program-wide ShellState; reset restores every field's defaults.
 */
#include "shell/shell_state.h"

namespace lv {

ShellState shell;

void resetShellState() {
    shell = ShellState{};
}

}  // namespace lv
