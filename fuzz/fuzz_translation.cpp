// Translation tables on any bytes: loaded from a folder holding just that table, then applied
// at one of the program's buffer sizes or at a small one.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/engine_state.h"
#include "fuzz_input_file.h"
#include "platform/platform.h"
#include "platform/posix/posix_system.h"
#include "resources/translation.h"

namespace {

constexpr int32_t kLargestBuffer = 800 * 600;
uint8_t firstBuffer[kLargestBuffer];
uint8_t secondBuffer[kLargestBuffer];
lv::PosixSystemServices systemServices;

struct BufferSize {
    int32_t width, height;
};
constexpr BufferSize kSizes[] = {{320, 200}, {640, 480}, {800, 600}, {32, 20}};

void applyAt(const BufferSize& size) {
    lv::geometry.bufferWidth = lv::geometry.workWidth = size.width;
    lv::geometry.bufferHeight = lv::geometry.workHeight = size.height;
    lv::engine.workBuffer = firstBuffer;
    lv::engine.secondBuffer = secondBuffer;
    lv::loadTranslationTables();
    lv::engine.translationIndex = 1;
    lv::applyTranslationTable();
    lv::applyTranslationTable();  // the map is kept for a second frame
    lv::freeTranslationTables();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lv::platform().system = &systemServices;
    if (chdir(lv::fuzz::scratchFolder().c_str()) != 0) std::abort();
    for (int32_t i = 0; i < kLargestBuffer; ++i) firstBuffer[i] = static_cast<uint8_t>(i * 7);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lv::fuzz::writeInput("input.tab", data, size);
    // One size per input, chosen by its length, since converting a map for the larger sizes
    // takes a while.
    applyAt(kSizes[size % 4]);
    return 0;
}
