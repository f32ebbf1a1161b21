/*
 * Binds the SystemServices interface to the POSIX helpers, and each method passes its call
 * straight on.
 */
#include "platform/posix/posix_system.h"

#include "platform/posix/directory_search.h"
#include "platform/posix/machine_info.h"
#include "platform/posix/open_address.h"

namespace lv {

std::vector<std::string> PosixSystemServices::findFiles(const std::string& pattern, std::string* error,
                                                        std::vector<SkippedFile>* skipped) {
    return findMatchingFiles(pattern, error, skipped);
}

// The qualified name reaches the free function rather than this method, so the default opener is
// used and no error text is kept.
bool PosixSystemServices::openAddress(const std::string& address) { return lv::openAddress(address); }

std::optional<uint64_t> PosixSystemServices::physicalMemoryKb() { return lv::physicalMemoryKb(); }

// Disk space is always measured for the current directory.
std::optional<uint64_t> PosixSystemServices::availableDiskKb() { return lv::availableDiskKb("."); }

}  // namespace lv
