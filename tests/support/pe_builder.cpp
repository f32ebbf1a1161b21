/*
 * Writes a minimal PE image with one ".rsrc" section that holds a resource tree: type 16, then
 * name 1, then language 0x409, then a data entry, then a VS_VERSIONINFO block with its fixed
 * information. buildPeFile works out every offset in PeLayout first, then zero-fills a buffer two
 * file-alignment blocks long. putHeaders writes the headers into the first 0x200 bytes, and the
 * rest writes the tree and the version block into the second block, which is mapped at RVA 0x1000.
 * All stores go through putPe16 and bounds-checked at(), so an offset past the buffer throws
 * std::out_of_range.
 */
#include "support/pe_builder.h"

#include <fstream>

namespace lv::test {

namespace {

constexpr size_t kPeHeader = 0x80;
constexpr size_t kFileAlignment = 0x200;
constexpr uint32_t kResourceRva = 0x1000;
// The high bit marks an entry that points at another directory rather than at a data entry.
constexpr uint32_t kSubdirectory = 0x80000000u;

// Each character becomes one UTF-16LE unit. No terminator is written; the zero-filled buffer
// supplies it.
void putKey(std::vector<uint8_t>& bytes, size_t at, const char* key) {
    for (size_t i = 0; key[i] != '\0'; ++i)
        putPe16(bytes, at + 2 * i, static_cast<uint8_t>(key[i]));
}

// One directory with one numbered entry pointing at `target` (an offset in the section).
void putDirectory(std::vector<uint8_t>& bytes, size_t at, uint32_t id, uint32_t target) {
    // A directory header is 16 bytes and the count of ID entries sits at offset 14. The one 8-byte
    // entry follows, making 0x18 bytes, the spacing buildPeFile uses.
    putPe16(bytes, at + 14, 1);
    putPe32(bytes, at + 16, id);
    putPe32(bytes, at + 20, target);
}

void putHeaders(std::vector<uint8_t>& bytes, const PeLayout& l, PeFormat format,
                uint32_t rsrcSize) {
    bool plus = format == PeFormat::Pe32Plus;
    bytes[0] = 'M';
    bytes[1] = 'Z';
    putPe32(bytes, 0x3C, static_cast<uint32_t>(l.peHeader));
    putPe32(bytes, l.peHeader, 0x00004550);
    size_t coff = l.peHeader + 4;
    putPe16(bytes, coff, plus ? 0x8664 : 0x014C);
    putPe16(bytes, coff + 2, 1);
    // Size of the optional header is the distance to the section table: 96 + 128 = 224 for PE32,
    // 240 for PE32+.
    putPe16(bytes, coff + 16, static_cast<uint32_t>(l.sectionTable - l.optionalHeader));
    putPe16(bytes, coff + 18, plus ? 0x2022 : 0x2102);
    putPe16(bytes, l.optionalHeader, plus ? 0x20B : 0x10B);
    putPe32(bytes, l.optionalHeader + 32, 0x1000);  // section alignment
    putPe32(bytes, l.optionalHeader + 36, static_cast<uint32_t>(kFileAlignment));
    putPe32(bytes, l.optionalHeader + 56, 0x2000);  // size of image
    // Size of headers: everything before the section's raw data at 0x200.
    putPe32(bytes, l.optionalHeader + 60, static_cast<uint32_t>(kFileAlignment));
    putPe32(bytes, l.directoryCount, 16);
    putPe32(bytes, l.resourceDirectory, kResourceRva);
    putPe32(bytes, l.resourceDirectory + 4, rsrcSize);
    size_t s = l.sectionTable;
    bytes[s] = '.';
    bytes[s + 1] = 'r';
    bytes[s + 2] = 's';
    bytes[s + 3] = 'r';
    bytes[s + 4] = 'c';
    // Virtual size is the tree's real size, while the raw size below is one full 0x200 block at
    // file offset resourceRoot.
    putPe32(bytes, s + 8, rsrcSize);
    putPe32(bytes, s + 12, kResourceRva);
    putPe32(bytes, s + 16, static_cast<uint32_t>(kFileAlignment));
    putPe32(bytes, s + 20, static_cast<uint32_t>(l.resourceRoot));
    putPe32(bytes, s + 36, 0x40000040);  // initialised data, readable
}

}  // namespace

void putPe16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    bytes.at(at) = static_cast<uint8_t>(value);
    bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

void putPe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    putPe16(bytes, at, value & 0xFFFF);
    putPe16(bytes, at + 2, value >> 16);
}

PeFile buildPeFile(uint32_t most, uint32_t least, PeFormat format) {
    PeFile pe;
    PeLayout& l = pe.layout;
    l.peHeader = kPeHeader;
    l.optionalHeader = kPeHeader + 24;
    // The data directories start 96 bytes into a PE32 optional header and 112 into PE32+. The
    // count word sits just before them, the resource entry is directory 2 (8 bytes each), and the
    // section table follows all 16.
    size_t directories = format == PeFormat::Pe32Plus ? 112 : 96;
    l.directoryCount = l.optionalHeader + directories - 4;
    l.resourceDirectory = l.optionalHeader + directories + 2 * 8;
    l.sectionTable = l.optionalHeader + directories + 16 * 8;
    l.resourceRoot = kFileAlignment;
    l.nameDirectory = l.resourceRoot + 0x18;
    l.languageDirectory = l.nameDirectory + 0x18;
    l.dataEntry = l.languageDirectory + 0x18;
    l.versionBlock = l.dataEntry + 0x10;
    // Version header: length, value length and type (6 bytes), then the 15-character key and
    // terminator (32 bytes), padded from 38 to 40.
    l.fixedInfo = l.versionBlock + 40;
    l.end = l.fixedInfo + 52;
    // For example resourceRoot 0x200 gives versionBlock 0x258, fixedInfo 0x280 and end 0x2B4, so
    // versionBytes is 92 and rsrcSize is 180, well inside the 0x400 buffer.
    const uint32_t versionBytes = static_cast<uint32_t>(l.end - l.versionBlock);
    const uint32_t rsrcSize = static_cast<uint32_t>(l.end - l.resourceRoot);
    pe.bytes.assign(2 * kFileAlignment, 0);
    std::vector<uint8_t>& b = pe.bytes;
    putHeaders(b, l, format, rsrcSize);

    // Directory targets are offsets within the section, but the data entry below needs an RVA,
    // hence kResourceRva is added there.
    auto inSection = [&l](size_t at) { return static_cast<uint32_t>(at - l.resourceRoot); };
    putDirectory(b, l.resourceRoot, 16, kSubdirectory | inSection(l.nameDirectory));
    putDirectory(b, l.nameDirectory, 1, kSubdirectory | inSection(l.languageDirectory));
    putDirectory(b, l.languageDirectory, 0x409, inSection(l.dataEntry));
    putPe32(b, l.dataEntry, kResourceRva + inSection(l.versionBlock));
    putPe32(b, l.dataEntry + 4, versionBytes);

    putPe16(b, l.versionBlock, versionBytes);
    // The value length is the 52 bytes of the fixed information that follow the padding.
    putPe16(b, l.versionBlock + 2, 52);
    putKey(b, l.versionBlock + 6, "VS_VERSION_INFO");
    putPe32(b, l.fixedInfo, 0xFEEF04BD);
    putPe32(b, l.fixedInfo + 4, 0x00010000);
    // File version words at +8 and +12; the flags at +24 and +28 stay zero.
    putPe32(b, l.fixedInfo + 8, most);
    putPe32(b, l.fixedInfo + 12, least);
    putPe32(b, l.fixedInfo + 16, most);  // product version
    putPe32(b, l.fixedInfo + 20, least);
    putPe32(b, l.fixedInfo + 32, 0x00040004);  // VOS_NT_WINDOWS32
    putPe32(b, l.fixedInfo + 36, 0x00000002);  // VFT_DLL
    return pe;
}

std::vector<uint8_t> minimalPeDll(uint32_t most, uint32_t least, PeFormat format) {
    return buildPeFile(most, least, format).bytes;
}

bool writePeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The flush result also reports a file that could not be opened.
    return static_cast<bool>(out.flush());
}

}  // namespace lv::test
