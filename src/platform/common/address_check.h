#pragma once
// The addresses the program hands to the desktop's opener, on every system.
#include <string>

namespace lv {

// True for the schemes we hand out: http, https, mailto and file (case-insensitive), with
// no control characters in the address.
bool isOpenableAddress(const std::string& address);

}  // namespace lv
