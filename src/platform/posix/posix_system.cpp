#include "platform/posix/posix_system.h"

#include "platform/posix/machine_info.h"
#include "platform/posix/open_address.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace lv {

namespace {

bool isRegularFile(const char* name) {
    struct stat info {};
    return stat(name, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::vector<std::string> PosixSystemServices::findFiles(const std::string& pattern, std::string* error) {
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
    sortNamesCaseInsensitive(names);
    return names;
}

bool PosixSystemServices::openAddress(const std::string& address) { return lv::openAddress(address); }

std::optional<uint64_t> PosixSystemServices::physicalMemoryKb() { return lv::physicalMemoryKb(); }

std::optional<uint64_t> PosixSystemServices::availableDiskKb() { return lv::availableDiskKb("."); }

}  // namespace lv
