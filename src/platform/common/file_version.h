#pragma once
// Reads the fixed version information of a Windows PE file (a DLL or an EXE), as the
// operating system's version query would: the VS_FIXEDFILEINFO of the root block of the
// first RT_VERSION resource. Hostile files are safe: every offset and size is checked
// against the file and nothing is read past it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace lv {

// True with the most and least significant 32-bit file version words when the bytes are a
// PE image with a readable version resource.
bool readFileVersionFromBytes(const uint8_t* bytes, size_t size, uint32_t& most, uint32_t& least);

// The same for a file; false when it cannot be read (missing, unreadable, over 64 MB) or
// holds no version information.
bool readFileVersion(const std::string& path, uint32_t& most, uint32_t& least);

}  // namespace lv
