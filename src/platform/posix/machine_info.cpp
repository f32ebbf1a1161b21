/*
 * Reads the memory and disk sizes straight from the kernel, with none on failure.
 */
#include "platform/posix/machine_info.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>

namespace lv {

std::optional<uint64_t> physicalMemoryKb() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return std::nullopt;
    // totalram counts units of mem_unit bytes; the shift by 10 gives KB.
    return static_cast<uint64_t>(info.totalram) * info.mem_unit >> 10;
}

std::optional<uint64_t> availableDiskKb(const std::string& folder) {
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    // f_bavail counts the blocks free to unprivileged users, each f_frsize bytes.
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize >> 10;
}

}  // namespace lv
