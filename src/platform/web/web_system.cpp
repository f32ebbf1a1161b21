#include "platform/web/web_system.h"

#include <emscripten.h>

#include "platform/posix/directory_search.h"

namespace {

// clang-format off
EM_JS(int, lumiOpenAddress, (const char* address), {
    return window.open(UTF8ToString(address), '_blank', 'noopener') ? 1 : 0;
});
// clang-format on

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

namespace lv {

std::vector<std::string> WebSystemServices::findFiles(const std::string& pattern, std::string* error,
                                                      std::vector<SkippedFile>* skipped) {
    return findMatchingFiles(pattern, error, skipped);
}

bool WebSystemServices::openAddress(const std::string& address) {
    // The same schemes as the desktop opens, but file addresses mean nothing to a page.
    if (!(startsWith(address, "http://") || startsWith(address, "https://") || startsWith(address, "mailto:"))) {
        return false;
    }
    return lumiOpenAddress(address.c_str()) != 0;
}

}  // namespace lv
