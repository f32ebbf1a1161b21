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
        // Every stored row must be readable in full.
        volatile uint8_t sum = 0;
        for (uint32_t y = 0; y < image.storedRows; ++y) {
            const uint8_t* row = image.row(y);
            for (uint32_t x = 0; x < image.width; ++x) sum = static_cast<uint8_t>(sum + row[x]);
        }
        if (image.storedRows > image.height || image.storedRows > lv::kImageDecodeRows)
            __builtin_trap();
    }
    return 0;
}
