#include "platform/sound_source.h"

#include <algorithm>
#include <cctype>

namespace lv {

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

int32_t chooseSoundDevice(const std::vector<std::string>& names, const std::string& part) {
    // A name picked from the list must give that device, not an earlier one that holds it
    // (the monitor "Monitor of X" holds the name of the output "X").
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == part) return static_cast<int32_t>(i);
    }
    const std::string wanted = lowered(part);
    for (size_t i = 0; i < names.size(); ++i) {
        if (lowered(names[i]).find(wanted) != std::string::npos) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace lv
