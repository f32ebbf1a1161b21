#pragma once
// System services the program needs: directory search by wildcard, opening addresses with
// the desktop, and what the about box reports of the machine.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lv {

// A name that matches a search but is no file to read, and why.
struct SkippedFile {
    std::string name;
    std::string reason;  // "a folder", "a FIFO", "a symbolic link that leads nowhere"...
};

class SystemServices {
public:
    virtual ~SystemServices() = default;
    // Names of the regular files in the current directory whose names match the wildcard
    // pattern ('*' and '?'), case-insensitively, sorted by name so that runs repeat. Called
    // at every engine start. A directory that cannot be read gives an empty list, and
    // `error` (when given) says why; loading then goes on with the built-in resources only.
    // Matching names that are not regular files (folders, FIFOs, devices, sockets, dangling
    // links and link loops) go to `skipped` (when given), sorted the same way; none of them
    // is ever opened.
    virtual std::vector<std::string> findFiles(const std::string& pattern, std::string* error = nullptr,
                                               std::vector<SkippedFile>* skipped = nullptr) = 0;

    // Opens a web, mail or file address with the desktop's handler and returns without
    // waiting for it. Only http, https, mailto and file addresses are opened; anything else
    // is refused. False when refused or when no handler could be started (the menu shows
    // nothing then).
    virtual bool openAddress(const std::string& address) = 0;

    // Total physical memory in KB; none when it cannot be read.
    virtual std::optional<uint64_t> physicalMemoryKb() = 0;
    // Free space for this user on the current directory's file system in KB; none when it
    // cannot be read.
    virtual std::optional<uint64_t> availableDiskKb() = 0;
};

}  // namespace lv
