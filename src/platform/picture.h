#pragma once
// A picture the menu window shows as it is: the splash, dialog pictures, tool bar art.
#include <cstdint>
#include <vector>

namespace lv {

// 0xAARRGGBB pixels, rows top to bottom; `pixels` holds width x height of them.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

}  // namespace lv
