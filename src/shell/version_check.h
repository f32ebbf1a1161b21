#pragma once
// The start-up check of the display library's version: a library whose second version
// number is below 4 gets a warning the user may cancel the start from.
#include <cstdint>
#include <string>
#include <vector>

namespace lv {

class ModalDialogs;

// Where "ddraw.dll" is looked for, in order: the current folder, then the system folder
// (Windows' own, or on other systems the Wine prefix's: $WINEPREFIX, or ~/.wine).
std::vector<std::string> displayLibraryPaths();

// The version words as "%d.%02d.%04d.%04d": the high and low halves of `most`, then of
// `least` (4.03.0000.0000, 4.05.0000.0155...).
std::string versionText(uint32_t most, uint32_t least);

// The warning for an old library, with its version text in it.
std::string oldVersionWarning(const std::string& version);

// Reads the first library found that has version information; when its second number is
// below 4, asks whether to go on. Returns false when the user cancelled (the program then
// ends); true otherwise, also when no library or no version could be read.
bool checkDisplayLibraryVersion(ModalDialogs& dialogs);

}  // namespace lv
