#pragma once
#include <string>

namespace lv {

// The folder the program loads its palettes, images and tables from: `given` (--data-dir)
// when set; otherwise the current folder when it holds such files; otherwise the data
// installed beside the program (../share/lumivex98 from the binary) or, for a build, the
// source tree's data folder. Empty means the current folder. `said` gets a line for the user
// when no data is found anywhere.
std::string chooseDataDir(const std::string& given, std::string& said);

// The user guide "Help!" opens: the one installed with the program, or for a build the
// source tree's. An absolute path; empty when there is none.
std::string findUserGuide();

}  // namespace lv
