#pragma once
#include "platform/system.h"

namespace lv {

// The page's system services: the data preloaded into the page's file system is searched as a
// directory; addresses open in a new tab; the browser tells nothing of memory or disks.
class WebSystemServices : public SystemServices {
public:
    std::vector<std::string> findFiles(const std::string& pattern, std::string* error = nullptr,
                                       std::vector<SkippedFile>* skipped = nullptr) override;
    bool openAddress(const std::string& address) override;
    std::optional<uint64_t> physicalMemoryKb() override { return std::nullopt; }
    std::optional<uint64_t> availableDiskKb() override { return std::nullopt; }
};

}  // namespace lv
