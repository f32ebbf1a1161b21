/*
 * Matches names against patterns of '*' and '?' and puts names in order, both ignoring case
 * through tolower; names equal but for case fall back to byte order.
 */
#include "platform/common/wildcard.h"

#include <algorithm>
#include <cctype>

namespace lv {

namespace {

int lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

}  // namespace

bool lessCaseInsensitive(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (lower(a[i]) != lower(b[i])) return lower(a[i]) < lower(b[i]);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

bool wildcardMatch(const char* pattern, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern != '\0' && lower(*pattern) == lower(*name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

void sortNamesCaseInsensitive(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), lessCaseInsensitive);
}

}  // namespace lv
