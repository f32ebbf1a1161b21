#pragma once
// The check a CUE sheet passes before the image driver reads it: one raw data file in the
// sheet's own folder, tracks 1 to 99 in order with 2352-byte sectors, valid times, every track
// starting inside the data file. Anything else is refused with a reason, so a damaged or
// hostile sheet never reaches the driver's parser.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

struct CueTrack {
    int32_t number = 0;
    bool audio = true;
    std::string mode = "AUDIO";  // AUDIO, MODE1/2352 or MODE2/2352
    uint32_t startSector = 0;  // INDEX 01, in sectors from the start of the data file
};

struct CueSheet {
    std::string dataFile;  // as written in the sheet: a relative name inside its folder
    std::vector<CueTrack> tracks;
    uint32_t dataSectors = 0;  // the data file's length in sectors
};

constexpr uint32_t kCueSectorBytes = 2352;
constexpr size_t kCueMaxTextBytes = 64 * 1024;

// Checks `text` against a data file of `dataFileBytes` bytes. True with `sheet` filled, or
// false with `error` saying what is wrong. Takes any bytes; never reads a file.
bool parseCueSheet(std::string_view text, uint64_t dataFileBytes, CueSheet& sheet,
                   std::string& error);

// The data file named in `text`, for finding its size before the check; empty when none.
std::string cueDataFileName(std::string_view text);

}  // namespace lv
