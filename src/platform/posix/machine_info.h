#pragma once
// What the about box reports of the machine.
#include <cstdint>
#include <optional>
#include <string>

namespace lv {

// Total physical memory in KB (sysinfo); none when it cannot be read.
std::optional<uint64_t> physicalMemoryKb();
// Space available to this user on the file system holding `folder` in KB (statvfs); none
// when it cannot be read.
std::optional<uint64_t> availableDiskKb(const std::string& folder = ".");

}  // namespace lv
