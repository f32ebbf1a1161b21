#include "platform/posix/directory_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace lv {

namespace {

int lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

bool lessCaseInsensitive(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (lower(a[i]) != lower(b[i])) return lower(a[i]) < lower(b[i]);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

bool isRegularFile(const char* name) {
    struct stat info {};
    return stat(name, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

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

std::vector<std::string> findMatchingFiles(const std::string& pattern, std::string* error) {
    std::vector<std::string> names;
    DIR* dir = opendir(".");
    if (dir == nullptr) {
        if (error != nullptr) *error = std::strerror(errno);
        return names;
    }
    while (dirent* entry = readdir(dir)) {
        if (wildcardMatch(pattern.c_str(), entry->d_name) && isRegularFile(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), lessCaseInsensitive);
    return names;
}

}  // namespace lv
