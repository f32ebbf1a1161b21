#pragma once
// The operating system's folder of its own libraries, one implementation per system: this
// folder's system_folder.cpp (the Wine prefix's folder) and platform/win/system_folder.cpp.
#include <string>

namespace lv {

// The path of `name` in the system folder: on Windows the system directory; elsewhere the
// system32 folder of the Wine prefix ($WINEPREFIX, or ~/.wine). Empty when there is none.
std::string systemFolderFile(const std::string& name);

#ifdef _WIN32
// Tests only: a folder that stands for the system directory (empty: the system's own), as
// WINEPREFIX does elsewhere.
void setSystemFolderForTests(const std::string& folder);
#endif

}  // namespace lv
