#include "platform/posix/directory_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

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

// Empty for a regular file (through links); otherwise why the name is no file to read.
std::string whyNotRegular(const char* name) {
    struct stat info {};
    if (stat(name, &info) == 0) {
        if (S_ISREG(info.st_mode)) return {};
        if (S_ISDIR(info.st_mode)) return "a folder, not a file";
        if (S_ISFIFO(info.st_mode)) return "a FIFO, not a file";
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device, not a file";
        if (S_ISSOCK(info.st_mode)) return "a socket, not a file";
        return "not a regular file";
    }
    if (errno == ELOOP) return "a loop of symbolic links";
    struct stat link {};
    if (errno == ENOENT && lstat(name, &link) == 0 && S_ISLNK(link.st_mode))
        return "a symbolic link that leads nowhere";
    return std::string("cannot look at it: ") + std::strerror(errno);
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

std::vector<std::string> findMatchingFiles(const std::string& pattern, std::string* error,
                                           std::vector<SkippedFile>* skipped) {
    std::vector<std::string> names;
    DIR* dir = opendir(".");
    if (dir == nullptr) {
        if (error != nullptr) *error = std::strerror(errno);
        return names;
    }
    std::vector<SkippedFile> others;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !wildcardMatch(pattern.c_str(), entry->d_name)) continue;
        std::string why = whyNotRegular(entry->d_name);
        if (why.empty()) {
            names.push_back(name);
        } else {
            others.push_back({name, std::move(why)});
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), lessCaseInsensitive);
    std::sort(others.begin(), others.end(), [](const SkippedFile& a, const SkippedFile& b) {
        return lessCaseInsensitive(a.name, b.name);
    });
    if (skipped != nullptr) *skipped = std::move(others);
    return names;
}

}  // namespace lv
