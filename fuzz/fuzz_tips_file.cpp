// The tips file on any bytes: every search for the next tip ends, and a tip is one piece of
// at most 999 characters.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input_file.h"
#include "shell/tips_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = lv::fuzz::writeInput("Tips.Txt", data, size);
    lv::TipsFile tips;
    if (!tips.open(path)) __builtin_trap();
    // The first byte picks where the search starts, as a remembered file position would.
    if (size > 0 && !tips.seek(static_cast<int64_t>(data[0] * size / 256))) __builtin_trap();
    std::string tip;
    for (int32_t i = 0; i < 10; ++i) {
        if (tips.nextTip(tip) != lv::TipsFile::Read::Tip) break;
        if (tip.size() > static_cast<size_t>(lv::TipsFile::kLineLimit)) __builtin_trap();
        if (tips.position() < 0 || tips.position() > static_cast<int64_t>(size)) __builtin_trap();
    }
    return 0;
}
