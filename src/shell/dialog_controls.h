#pragma once
// A dialog control from its place and text; the rest keeps its defaults.
#include <string>
#include <utility>

#include "platform/toolkit.h"

namespace lv {

inline DialogControl makeControl(int32_t id, ControlKind kind, int32_t x, int32_t y, int32_t width,
                                 int32_t height, std::string text = {}) {
    DialogControl control;
    control.id = id;
    control.kind = kind;
    control.x = x;
    control.y = y;
    control.width = width;
    control.height = height;
    control.text = std::move(text);
    return control;
}

}  // namespace lv
