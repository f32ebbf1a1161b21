// The PE version reader on any bytes.
#include <cstddef>
#include <cstdint>

#include "platform/common/file_version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint32_t most = 0;
    uint32_t least = 0;
    (void)lv::readFileVersionFromBytes(data, size, most, least);
    return 0;
}
