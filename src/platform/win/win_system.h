#pragma once
#include "platform/system.h"

namespace lv {

// System services with the Windows API: directory search in the current folder (wide names,
// matched and returned as UTF-8), addresses opened with ShellExecuteW, memory from
// GlobalMemoryStatusEx and disk space from GetDiskFreeSpaceExW.
class WinSystemServices : public SystemServices {
public:
    std::vector<std::string> findFiles(const std::string& pattern, std::string* error = nullptr,
                                       std::vector<SkippedFile>* skipped = nullptr) override;
    bool openAddress(const std::string& address) override;
    std::optional<uint64_t> physicalMemoryKb() override;
    std::optional<uint64_t> availableDiskKb() override;
};

// Opens an address with the user's handler for its scheme through ShellExecuteW. Only the
// addresses isOpenableAddress() accepts are handed over, so no address can name a program to
// run. False with `error` set when refused or when the shell cannot open it.
bool openAddressWithShell(const std::string& address, std::string* error = nullptr);

}  // namespace lv
