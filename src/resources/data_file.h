#pragma once
// Opening a data file (image, palette, translation table) for reading: only a regular file is
// opened, and a FIFO or a device by that name is refused without waiting on it.
#include <cstdint>
#include <cstdio>
#include <string>

namespace lv {

// The file open for reading, or null with `why` set ("cannot open it: ...", "a FIFO, not a
// file"...). `bytes` (when given) receives its size.
std::FILE* openDataFile(const std::string& name, const char* mode, std::string& why,
                        uint64_t* bytes = nullptr);

}  // namespace lv
