/*
 * Gives the path of `name` in the system32 folder of the Wine prefix: $WINEPREFIX, else
 * $HOME/.wine; empty when neither is set.
 */
#include "platform/common/system_folder.h"

#include <cstdlib>

namespace lv {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads as empty, so unset and empty are treated alike.
    return value != nullptr ? value : "";
}

}  // namespace

std::string systemFolderFile(const std::string& name) {
    std::string prefix = environment("WINEPREFIX");
    if (prefix.empty()) {
        const std::string home = environment("HOME");
        if (!home.empty()) prefix = home + "/.wine";
    }
    return prefix.empty() ? std::string() : prefix + "/drive_c/windows/system32/" + name;
}

}  // namespace lv
