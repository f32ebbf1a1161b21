// The profile reader on any text. What it keeps must read back the same: loading the text
// it writes gives that text again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/common/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lv::Profile profile;
    profile.loadText(std::string(reinterpret_cast<const char*>(data), size));
    const std::string first = profile.text();
    (void)profile.getInt("Tip", "FilePos", 0);
    (void)profile.recentFiles();
    profile.loadText(first);
    if (profile.text() != first) __builtin_trap();
    return 0;
}
