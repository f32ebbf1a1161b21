#include "platform/common/file_version.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/pe_builder.h"
#include "support/startup_temp_dir.h"

namespace lv {
namespace {

using test::PeFile;
using test::PeFormat;
using test::putPe16;
using test::putPe32;

bool readVersion(const std::vector<uint8_t>& bytes, uint32_t& most, uint32_t& least) {
    return readFileVersionFromBytes(bytes.data(), bytes.size(), most, least);
}

// Grows a file to `size` bytes by writing its last byte, which leaves a hole on most file systems.
// std::filesystem::resize_file is not used to grow: MinGW's version refuses with "File too large"
// when the disk reports less free space than the new size, even where the file would be sparse.
void growFile(const char* path, std::uintmax_t size) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    ASSERT_TRUE(file.is_open()) << path;
    file.seekp(static_cast<std::streamoff>(size - 1));
    file.put('\0');
    file.close();
    ASSERT_EQ(std::filesystem::file_size(path), size) << path;
}

bool readable(const std::vector<uint8_t>& bytes) {
    uint32_t most = 0;
    uint32_t least = 0;
    return readVersion(bytes, most, least);
}

struct GoodCase {
    PeFormat format;
    uint32_t most;
    uint32_t least;
};

TEST(FileVersion, ReadsTheFixedVersionOfPe32AndPe32PlusFiles) {
    const GoodCase cases[] = {
        {PeFormat::Pe32, 0x00040002, 0x005F0000},  // 4.02.0095.0000
        {PeFormat::Pe32, 0x00040003, 0x00000000},  // 4.03.0000.0000
        {PeFormat::Pe32, 0x00040005, 0x0000009B},  // 4.05.0000.0155
        {PeFormat::Pe32Plus, 0x00040002, 0x005F0000}, {PeFormat::Pe32Plus, 0x00040005, 0x0000009B},
        {PeFormat::Pe32Plus, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const GoodCase& c : cases) {
        uint32_t most = 0;
        uint32_t least = 0;
        ASSERT_TRUE(readVersion(test::minimalPeDll(c.most, c.least, c.format), most, least))
            << std::hex << c.most;
        EXPECT_EQ(most, c.most);
        EXPECT_EQ(least, c.least);
    }
}

TEST(FileVersion, EveryTruncationBeforeTheFixedInfoEndsIsRefused) {
    for (PeFormat format : {PeFormat::Pe32, PeFormat::Pe32Plus}) {
        PeFile pe = test::buildPeFile(0x00040005, 0, format);
        for (size_t cut = 0; cut < pe.layout.end; ++cut) {
            std::vector<uint8_t> prefix(pe.bytes.begin(),
                                        pe.bytes.begin() + static_cast<ptrdiff_t>(cut));
            // A copy of exactly `cut` bytes, so the sanitizers see any read past it.
            ASSERT_FALSE(readable(prefix)) << "cut at " << cut;
        }
        EXPECT_TRUE(
            readable({pe.bytes.begin(), pe.bytes.begin() + static_cast<ptrdiff_t>(pe.layout.end)}));
    }
}

// One damage to a good file: a 16- or 32-bit value stored at an offset from a part's start.
struct Damage {
    const char* what;
    size_t test::PeLayout::*part;  // null: from the start of the file
    size_t offset;
    int32_t width;
    uint32_t value;
};

std::vector<uint8_t> damaged(const Damage& d, PeFormat format) {
    PeFile pe = test::buildPeFile(0x00040005, 0x0000009B, format);
    size_t at = (d.part != nullptr ? pe.layout.*d.part : 0) + d.offset;
    if (d.width == 16) {
        putPe16(pe.bytes, at, d.value);
    } else {
        putPe32(pe.bytes, at, d.value);
    }
    return pe.bytes;
}

TEST(FileVersion, DamagedFilesAreRefused) {
    using L = test::PeLayout;
    constexpr uint32_t kSub = 0x80000000u;
    const Damage cases[] = {
        // Signatures.
        {"DOS signature", nullptr, 0, 16, 0x5A4E},
        {"PE signature", &L::peHeader, 0, 32, 0x00004551},
        {"optional header magic", &L::optionalHeader, 0, 16, 0x0107},
        {"fixed info signature", &L::fixedInfo, 0, 32, 0xFEEF04BC},
        {"version key", &L::versionBlock, 6, 16, 'v'},
        // Headers pointing outside the file.
        {"PE header offset past the end", nullptr, 0x3C, 32, 0xFFFFFFF0},
        {"PE header offset near 4 GB", nullptr, 0x3C, 32, 0xFFFFFFFF},
        {"65535 sections", &L::peHeader, 6, 16, 0xFFFF},
        {"optional header too short", &L::peHeader, 20, 16, 0x60},
        {"two data directories", &L::directoryCount, 0, 32, 2},
        {"section data past the end", &L::sectionTable, 20, 32, 0xFFFFFF00},
        {"section shorter than the resources", &L::sectionTable, 8, 32, 4},
        // Resource directory and data pointing outside.
        {"no resources", &L::resourceDirectory, 0, 32, 0},
        {"resources in no section", &L::resourceDirectory, 0, 32, 0x5000},
        {"resources larger than their section", &L::resourceDirectory, 4, 32, 0x10000},
        {"resource size near 4 GB", &L::resourceDirectory, 4, 32, 0xFFFFFFFF},
        {"name directory far outside", &L::resourceRoot, 20, 32, kSub | 0x7FFFFFF0},
        {"data entry far outside", &L::languageDirectory, 20, 32, 0x7FFFFFF8},
        {"data in no section", &L::dataEntry, 0, 32, 0x9000},
        {"data size near 4 GB", &L::dataEntry, 4, 32, 0xFFFFFFFF},
        {"data address wraps", &L::dataEntry, 0, 32, 0xFFFFFFF0},
        {"block longer than its data", &L::versionBlock, 0, 16, 0x200},
        {"block too short for the fixed info", &L::versionBlock, 0, 16, 60},
        {"no fixed info", &L::versionBlock, 2, 16, 0},
        // Cycles: the walk goes three levels down and needs a data entry there.
        {"type entry leads back to the root", &L::resourceRoot, 20, 32, kSub | 0},
        {"name entry leads back to the root", &L::nameDirectory, 20, 32, kSub | 0},
        {"language entry is a directory", &L::languageDirectory, 20, 32, kSub | 0x18},
        {"name entry leads to a data entry", &L::nameDirectory, 20, 32, 0x48},
        // No version resource.
        {"only an icon resource", &L::resourceRoot, 16, 32, 3},
        {"a named type instead of 16", &L::resourceRoot, 16, 32, kSub | 16},
    };
    for (PeFormat format : {PeFormat::Pe32, PeFormat::Pe32Plus}) {
        ASSERT_TRUE(readable(test::minimalPeDll(0x00040005, 0x0000009B, format)));
        for (const Damage& d : cases) {
            EXPECT_FALSE(readable(damaged(d, format))) << d.what;
        }
    }
}

TEST(FileVersion, EntryCountsReachingPastTheFileEndTheSearch) {
    PeFile pe = test::buildPeFile(0x00040005, 0);
    putPe32(pe.bytes, pe.layout.resourceRoot + 16, 3);  // an icon, not a version
    putPe16(pe.bytes, pe.layout.resourceRoot + 12, 0xFFFF);
    putPe16(pe.bytes, pe.layout.resourceRoot + 14, 0xFFFF);
    EXPECT_FALSE(readable(pe.bytes));
}

TEST(FileVersion, ReadsFilesAndRefusesWhatIsNotAPlainFileOfAtMost64Mb) {
    test::ScopedTempDir dir;
    uint32_t most = 0;
    uint32_t least = 0;
    ASSERT_TRUE(test::writePeFile("ddraw.dll", test::minimalPeDll(0x00040003, 0)));
    ASSERT_TRUE(readFileVersion("ddraw.dll", most, least));
    EXPECT_EQ(most, 0x00040003u);
    EXPECT_EQ(least, 0u);

    EXPECT_FALSE(readFileVersion("missing.dll", most, least));
    EXPECT_FALSE(readFileVersion(".", most, least));
    ASSERT_TRUE(test::writePeFile("empty.dll", {}));
    EXPECT_FALSE(readFileVersion("empty.dll", most, least));
#ifndef _WIN32  // FIFOs are POSIX
    ASSERT_EQ(mkfifo("fifo.dll", 0600), 0);
    EXPECT_FALSE(readFileVersion("fifo.dll", most, least));
#endif

    // A good file padded (sparsely) past 64 MB is not read at all.
    ASSERT_TRUE(test::writePeFile("big.dll", test::minimalPeDll(0x00040005, 0)));
    ASSERT_NO_FATAL_FAILURE(growFile("big.dll", 64u * 1024 * 1024));
    EXPECT_TRUE(readFileVersion("big.dll", most, least));
    ASSERT_NO_FATAL_FAILURE(growFile("big.dll", 64u * 1024 * 1024 + 1));
    EXPECT_FALSE(readFileVersion("big.dll", most, least));
}

}  // namespace
}  // namespace lv
