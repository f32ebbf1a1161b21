// The CUE sheet check on any text, against data files of several lengths.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cd/cue_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)lv::cueDataFileName(text);
    // Empty, one sector short of a track, an hour of sound, and the largest length there is.
    constexpr uint64_t kLengths[] = {0, lv::kCueSectorBytes - 1, 75ull * 3600 * lv::kCueSectorBytes,
                                     ~0ull};
    for (uint64_t length : kLengths) {
        lv::CueSheet sheet;
        std::string error;
        if (!lv::parseCueSheet(text, length, sheet, error)) continue;
        // An accepted sheet keeps every track start inside the data file, in order.
        uint32_t previous = 0;
        for (const lv::CueTrack& track : sheet.tracks) {
            if (track.startSector >= sheet.dataSectors || track.startSector < previous)
                __builtin_trap();
            previous = track.startSector;
        }
    }
    return 0;
}
