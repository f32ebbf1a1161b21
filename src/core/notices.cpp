#include "core/notices.h"

#include <cstdio>

namespace lv {

NoticeState notices;

void warnFile(const std::string& name, const std::string& reason) {
    ++notices.warnings;
    std::fprintf(stderr, "lumivex98: skipping '%s': %s\n", name.c_str(), reason.c_str());
}

void warnLine(const std::string& text) { std::fprintf(stderr, "lumivex98: %s\n", text.c_str()); }

void noteLoaded(const std::string& what) {
    if (notices.verbose) std::fprintf(stderr, "lumivex98: loaded %s\n", what.c_str());
}

void resetNotices() { notices = NoticeState{}; }

}  // namespace lv
