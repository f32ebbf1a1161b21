#pragma once
// Where the running program's .exe is, for the data and documents kept beside it.
#include <string>

namespace lv {

// The folder of the running .exe as UTF-8; empty when it cannot be read.
std::string executableFolder();

}  // namespace lv
