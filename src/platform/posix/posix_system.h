#pragma once
#include "platform/posix/directory_search.h"
#include "platform/system.h"

namespace lv {

// System services with POSIX calls: directory search in the current directory, addresses
// opened with xdg-open, memory from sysinfo and disk space from statvfs.
class PosixSystemServices : public SystemServices {
public:
    std::vector<std::string> findFiles(const std::string& pattern, std::string* error = nullptr,
                                       std::vector<SkippedFile>* skipped = nullptr) override;
    bool openAddress(const std::string& address) override;
    std::optional<uint64_t> physicalMemoryKb() override;
    std::optional<uint64_t> availableDiskKb() override;
};

}  // namespace lv
