// Windows' side of platform/common/system_folder.h, built into the common library in place
// of the Wine-prefix lookup.
#include "platform/common/system_folder.h"

#include "platform/win/wide_text.h"

namespace lv {

namespace {
std::string gTestFolder;
}  // namespace

void setSystemFolderForTests(const std::string& folder) { gTestFolder = folder; }

std::string systemFolderFile(const std::string& name) {
    if (!gTestFolder.empty()) return gTestFolder + "\\" + name;
    wchar_t folder[MAX_PATH + 1];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return {};
    return narrow(std::wstring(folder, n)) + "\\" + name;
}

}  // namespace lv
