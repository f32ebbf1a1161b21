#pragma once
// The operating system's folder of its own libraries, one implementation per system: this
// folder's system_folder.cpp (the Wine prefix's folder) and platform/win/system_folder.cpp.
#include <string>

namespace lv {

// The path of `name` in the system folder: on Windows the system directory; elsewhere the
// system32 folder of the Wine prefix ($WINEPREFIX, or ~/.wine). Empty when there is none.
std::string systemFolderFile(const std::string& name);

}  // namespace lv
