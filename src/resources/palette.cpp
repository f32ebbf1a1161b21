#include "resources/palette.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "resources/data_file.h"

namespace lv {

namespace {

// fgets reads at most this many characters of a line; a longer line comes in pieces, and
// every piece counts as one line of the file.
constexpr int kLinePiece = 99;

void storeEntry(uint8_t* palette, int32_t entry, uint32_t red, uint32_t green, uint32_t blue) {
    palette[3 * entry] = static_cast<uint8_t>(red % 256);
    palette[3 * entry + 1] = static_cast<uint8_t>(green % 256);
    palette[3 * entry + 2] = static_cast<uint8_t>(blue % 256);
}

// Reads one decimal number after optional blanks and sign. A negative number wraps the way an
// unsigned read does (-1 is 4294967295). False when there is no number or it does not fit in
// 32 bits.
bool readNumber(const char*& p, uint32_t& out) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p != '+' && *p != '-' && !std::isdigit(static_cast<unsigned char>(*p))) return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE || value > 0xFFFFFFFFLL || value < -0xFFFFFFFFLL) return false;
    p = end;
    out = static_cast<uint32_t>(value);
    return true;
}

bool readEntry(const char* line, uint32_t& red, uint32_t& green, uint32_t& blue) {
    const char* p = line;
    return readNumber(p, red) && readNumber(p, green) && readNumber(p, blue);
}

}  // namespace

void buildGeneratedPalette(uint8_t* out768) {
    int32_t entry = 0;
    for (int32_t i = 0; i < 64; ++i) storeEntry(out768, entry++, 4 * i, 0, 0);          // black to red
    for (int32_t i = 0; i < 128; ++i) storeEntry(out768, entry++, 255, 0, 2 * i);       // to magenta
    for (int32_t i = 0; i < 64; ++i) storeEntry(out768, entry++, 255 - 4 * i, 0, 255);  // to blue
}

bool readPaletteFile(const char* name, int32_t slot, std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why != nullptr) *why = reason;
        return false;
    };
    if (name == nullptr || slot < 0 || slot >= kPaletteSlots) return fail("no palette slot for it");
    std::string path = name;
    if (path.find('.') == std::string::npos) path += ".map";

    std::string cannotOpen;
    std::FILE* file = openDataFile(path, "r", cannotOpen);
    if (file == nullptr) return fail(cannotOpen);

    uint8_t* palette = resources.paletteArray[slot];
    char line[kLinePiece + 1];
    bool result = true;
    for (int32_t entry = 0; entry < 256; ++entry) {
        // A file that ends before its 256th line gives no palette, like a line that does
        // not hold three numbers.
        if (std::fgets(line, sizeof line, file) == nullptr) {
            result = fail("it has " + std::to_string(entry) + " lines where a palette has 256");
            break;
        }
        uint32_t red = 0;
        uint32_t green = 0;
        uint32_t blue = 0;
        if (!readEntry(line, red, green, blue)) {
            result = fail("line " + std::to_string(entry + 1) + " does not hold three numbers of 32 bits");
            break;
        }
        storeEntry(palette, entry, red, green, blue);
    }
    std::fclose(file);
    return result;
}

}  // namespace lv
