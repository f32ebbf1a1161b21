/*
 * Checks the version of the DirectDraw library before start-up and lets the user back out when it
 * is old. `displayLibraryPaths` gives the places to look, in order, and
 * `checkDisplayLibraryVersion` reads the first one with version data. When that version is too
 * low, `versionText` and `oldVersionWarning` build the message for an OK/Cancel box. The only
 * shared state is the library name.
 */
#include "shell/version_check.h"

#include <cstdio>

#include "platform/common/file_version.h"
#include "platform/common/system_folder.h"
#include "platform/modal_dialogs.h"
#include "shell/commands.h"

namespace lv {

namespace {

constexpr const char* kLibraryName = "ddraw.dll";

}  // namespace

std::vector<std::string> displayLibraryPaths() {
    // The bare name comes first, so a copy found this way is checked before the system folder's.
    std::vector<std::string> paths{kLibraryName};
    const std::string inSystem = systemFolderFile(kLibraryName);
    // An empty result means no system folder file could be named, so only the bare name is tried.
    if (!inSystem.empty()) paths.push_back(inSystem);
    return paths;
}

std::string versionText(uint32_t most, uint32_t least) {
    // The largest text, "65535.65535.65535.65535", is 23 characters, so 48 bytes always hold it.
    // For example, most = 0x00040003 and least = 0 give "4.03.0000.0000".
    char text[48];
    std::snprintf(text, sizeof text, "%d.%02d.%04d.%04d", static_cast<int>(most >> 16),
                  static_cast<int>(most & 0xFFFF), static_cast<int>(least >> 16),
                  static_cast<int>(least & 0xFFFF));
    return text;
}

std::string oldVersionWarning(const std::string& version) {
    return "Lumivex98 requires DirectX version 3 (4.04) or above\nYou have " + version +
           "\n \tKnown DirectX versions:\n \t4.02  DirectX 1.0\n \t4.03  DirectX 2.0\n \t4.04  "
           "DirectX 3.0\n"
           " \t4.05  DirectX 5.0\n \tWinNT (unknown)\n\n Visit the development web site to find a "
           "newer version "
           "of DirectX\n If the version you have is not listed, please let me know!\n You may "
           "Continue with "
           "Lumivex98 or cancel. If you continue then Lumivex may crash or act strangely.";
}

bool checkDisplayLibraryVersion(ModalDialogs& dialogs) {
    for (const std::string& path : displayLibraryPaths()) {
        uint32_t most = 0;
        uint32_t least = 0;
        // A path without readable version data is skipped, so the system folder is tried only when
        // the first path gives nothing.
        if (!readFileVersion(path, most, least)) continue;
        // The major half, most >> 16, is never compared.
        if ((most & 0xFFFF) >= 4) return true;  // only the second number counts
        const MessageBoxAnswer answer =
            dialogs.messageBox(oldVersionWarning(versionText(most, least)), kMessageCaption,
                               MessageBoxButtons::OkCancel);
        // Only Cancel stops the start; OK, or any other answer, goes on.
        return answer != MessageBoxAnswer::Cancel;
    }
    // Reached when no path had version data; the start is then never blocked.
    return true;
}

}  // namespace lv
