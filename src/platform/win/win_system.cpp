#include "platform/win/win_system.h"

#include "platform/common/address_check.h"
#include "platform/common/wildcard.h"
#include "platform/win/wide_text.h"

#include <algorithm>

#include <shellapi.h>  // after <windows.h>, which it needs

namespace lv {

std::vector<std::string> WinSystemServices::findFiles(const std::string& pattern, std::string* error,
                                                      std::vector<SkippedFile>* skipped) {
    std::vector<std::string> names;
    std::vector<SkippedFile> others;
    WIN32_FIND_DATAW found{};
    // Every name is matched here rather than by the system, whose patterns also match the
    // short 8.3 names ("*.map" would find "x.mapx").
    HANDLE search = FindFirstFileExW(L"*", FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && error != nullptr) *error = systemErrorText(code);
        return names;
    }
    do {
        std::string name = narrow(found.cFileName);
        if (name == "." || name == ".." || !wildcardMatch(pattern.c_str(), name.c_str())) continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            others.push_back({std::move(name), "a folder, not a file"});
        } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
            others.push_back({std::move(name), "a device, not a file"});
        } else {
            names.push_back(std::move(name));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    sortNamesCaseInsensitive(names);
    std::sort(others.begin(), others.end(), [](const SkippedFile& a, const SkippedFile& b) {
        return lessCaseInsensitive(a.name, b.name);
    });
    if (skipped != nullptr) *skipped = std::move(others);
    return names;
}

bool openAddressWithShell(const std::string& address, std::string* error) {
    if (!isOpenableAddress(address)) {
        if (error != nullptr) *error = "only http, https, mailto and file addresses are opened";
        return false;
    }
    // The "open" verb on an address of an allowed scheme starts the user's browser or mail
    // program with it; the address is never a program or a command line.
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    const auto code = reinterpret_cast<INT_PTR>(result);
    if (code > 32) return true;
    if (error != nullptr) *error = "cannot open " + address + ": " + systemErrorText(static_cast<DWORD>(code));
    return false;
}

bool WinSystemServices::openAddress(const std::string& address) { return openAddressWithShell(address); }

std::optional<uint64_t> WinSystemServices::physicalMemoryKb() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
    return status.ullTotalPhys >> 10;
}

std::optional<uint64_t> WinSystemServices::availableDiskKb() {
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(L".", &available, nullptr, nullptr)) return std::nullopt;
    return available.QuadPart >> 10;
}

}  // namespace lv
