/*
 * Checks that physicalMemoryKb and availableDiskKb give kilobyte counts within loose bounds, that
 * free disk space never exceeds the capacity std::filesystem reports, and that a missing folder
 * yields no value.
 */
#include "platform/posix/machine_info.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lv {
namespace {

TEST(MachineInfo, MemoryAndDiskSpaceArePlausibleAndAMissingFolderHasNone) {
    std::optional<uint64_t> memory = physicalMemoryKb();
    ASSERT_TRUE(memory.has_value());
    EXPECT_GE(*memory, 64u * 1024);         // at least 64 MB
    EXPECT_LE(*memory, uint64_t{1} << 40);  // at most 1 PB

    std::optional<uint64_t> disk = availableDiskKb(".");
    ASSERT_TRUE(disk.has_value());
    const uint64_t capacity = std::filesystem::space(".").capacity >> 10;
    EXPECT_LE(*disk, capacity);

    EXPECT_FALSE(availableDiskKb("/no/such/folder/for/lumivex98").has_value());
}

}  // namespace
}  // namespace lv
