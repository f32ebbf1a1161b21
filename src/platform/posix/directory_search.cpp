/*
 * Lists the files in the current directory whose names match a wildcard pattern, and keeps apart
 * the matching names that cannot be read as files. findMatchingFiles reads each entry, filters it
 * with wildcardMatch, asks whyNotRegular for a reason, and sorts both lists case-insensitively
 * before returning.
 */
#include "platform/posix/directory_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/common/wildcard.h"

namespace lv {

namespace {

// Empty for a regular file (through links); otherwise why the name is no file to read.
std::string whyNotRegular(const char* name) {
    // stat follows links, so a link to a regular file counts as a file.
    struct stat info {};
    if (stat(name, &info) == 0) {
        if (S_ISREG(info.st_mode)) return {};
        if (S_ISDIR(info.st_mode)) return "a folder, not a file";
        if (S_ISFIFO(info.st_mode)) return "a FIFO, not a file";
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device, not a file";
        if (S_ISSOCK(info.st_mode)) return "a socket, not a file";
        return "not a regular file";
    }
    // errno still holds the cause of the failed stat here; ELOOP means the chain of links loops.
    if (errno == ELOOP) return "a loop of symbolic links";
    struct stat link {};
    // A missing target gives ENOENT from stat, while lstat still finds the link itself.
    if (errno == ENOENT && lstat(name, &link) == 0 && S_ISLNK(link.st_mode))
        return "a symbolic link that leads nowhere";
    return std::string("cannot look at it: ") + std::strerror(errno);
}

}  // namespace

std::vector<std::string> findMatchingFiles(const std::string& pattern, std::string* error,
                                           std::vector<SkippedFile>* skipped) {
    std::vector<std::string> names;
    DIR* dir = opendir(".");
    // Without the directory the result is empty, and only error tells why.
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
    // Both lists are sorted after reading because readdir returns entries in no set order.
    sortNamesCaseInsensitive(names);
    std::sort(others.begin(), others.end(), [](const SkippedFile& a, const SkippedFile& b) {
        return lessCaseInsensitive(a.name, b.name);
    });
    if (skipped != nullptr) *skipped = std::move(others);
    return names;
}

}  // namespace lv
