// The PCX loader on any bytes, with palette reading on and off.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_input_file.h"
#include "resources/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = lv::fuzz::writeInput("input.pcx", data, size);
    // The last byte chooses whether the palette is read, so both paths are covered.
    lv::configureImageLoader(size > 0 && (data[size - 1] & 1) ? "-e255 -c" : "-e0 -c");
    lv::PcxImage image;
    if (lv::loadImage(path.c_str(), 9, image)) {
        // Each stored row must be readable from its first byte to its last.
        volatile uint8_t ends = 0;
        for (uint32_t y = 0; y < image.storedRows && image.width > 0; ++y) {
            ends = static_cast<uint8_t>(ends + image.row(y)[0] + image.row(y)[image.width - 1]);
        }
        if (image.storedRows > image.height || image.storedRows > lv::kImageDecodeRows)
            __builtin_trap();
    }
    return 0;
}
