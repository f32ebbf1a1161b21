// Palette files on any bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz_input_file.h"
#include "resources/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = lv::fuzz::writeInput("input.map", data, size);
    // The reader takes a path, so the input goes to a file first; its result is ignored.
    lv::readPaletteFile(path.c_str(), 12);
    return 0;
}
