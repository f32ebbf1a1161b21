#pragma once
// Builds minimal Windows PE DLLs in memory for tests: headers, one resource section, and a
// version resource whose fixed information carries the given file version.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lv::test {

enum class PeFormat { Pe32, Pe32Plus };

// Where the parts of a built file start, so tests can damage them one at a time.
struct PeLayout {
    size_t peHeader = 0;           // "PE\0\0"
    size_t optionalHeader = 0;     // the optional header's magic
    size_t directoryCount = 0;     // the number of data directories
    size_t resourceDirectory = 0;  // data directory 2: resource address and size
    size_t sectionTable = 0;       // the one section header (".rsrc")
    size_t resourceRoot = 0;       // the type directory; the name and language ones follow
    size_t nameDirectory = 0;
    size_t languageDirectory = 0;
    size_t dataEntry = 0;     // address, size, code page of the version data
    size_t versionBlock = 0;  // VS_VERSIONINFO
    size_t fixedInfo = 0;     // VS_FIXEDFILEINFO
    size_t end = 0;           // one past the fixed information
};

struct PeFile {
    std::vector<uint8_t> bytes;
    PeLayout layout;
};

// A DLL whose version resource holds file version words `most` and `least`.
PeFile buildPeFile(uint32_t most, uint32_t least, PeFormat format = PeFormat::Pe32);

// Just the bytes of such a DLL; for example most = 0x00040002, least = 0x005F0000 is
// version 4.02.0095.0000.
std::vector<uint8_t> minimalPeDll(uint32_t most, uint32_t least, PeFormat format = PeFormat::Pe32);

// Writes `bytes` to `path`; false when the file cannot be written.
bool writePeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Little-endian stores into a built file.
void putPe16(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
void putPe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

}  // namespace lv::test
