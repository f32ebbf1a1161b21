#pragma once
// Opens a web or mail address with the desktop's opener. The address reaches the opener as
// one argument through posix_spawnp, never through a shell.
#include <string>

#include "platform/common/address_check.h"

namespace lv {

// Starts `opener` (default "xdg-open", looked up in PATH) with the address as its one
// argument and does not wait for it to finish (the child is reaped in the background).
// False with `error` set when the address is refused or the opener cannot be started.
bool openAddress(const std::string& address, std::string* error = nullptr, const std::string& opener = "xdg-open");

}  // namespace lv
