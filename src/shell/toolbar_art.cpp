// The tool bar icons as character art: each character is one pixel of the colour table
// below, '.' lets the bar show through.
#include <array>
#include <string_view>

#include "shell/artwork.h"

namespace lv {

namespace {

using Art = std::array<std::string_view, kToolIconHeight>;

// Runs at compile time for the static_assert below. A row drawn too short or too long fails it. So
// does a missing row, which is an empty string_view.
constexpr bool artFits(const Art& art) {
    for (std::string_view row : art) {
        if (row.size() != static_cast<size_t>(kToolIconWidth)) return false;
    }
    return true;
}

// Colours are packed as alpha in the top byte, then red, green and blue, as the red and blue
// entries show. Alpha 0 is used only for transparency.
constexpr uint32_t colourOf(char c) {
    switch (c) {
        case 'k':
            return 0xFF000000;  // black
        case 'w':
            return 0xFFFFFFFF;  // white
        case 'l':
            return 0xFFC0C0C0;  // light grey
        case 'g':
            return 0xFF808080;  // grey
        case 'r':
            return 0xFFE02020;  // red
        case 'y':
            return 0xFFFFE040;  // yellow
        case 'G':
            return 0xFF20A040;  // green
        case 'c':
            return 0xFF80E0FF;  // light cyan
        case 'b':
            return 0xFF2060E0;  // blue
        case 'd':
            return 0xFF103080;  // dark blue
        case 'm':
            return 0xFFC040C0;  // magenta
        // Any letter not in this table, not only '.', falls here and becomes a see-through pixel
        // instead of an error.
        default:
            return 0x00000000;  // '.': transparent
    }
}

// Lays the art out row by row at index y * kToolIconWidth + x. With rows 16 wide, pixel x = 3, y =
// 2 lands at 35. It relies on artFits having passed, because a short row would be read past its
// end.
ToolIcon iconOf(const Art& art) {
    // Value-initialised to zero, though the loops below overwrite every pixel anyway.
    ToolIcon icon{};
    for (int32_t y = 0; y < kToolIconHeight; ++y) {
        for (int32_t x = 0; x < kToolIconWidth; ++x) {
            icon[static_cast<size_t>(y * kToolIconWidth + x)] =
                colourOf(art[static_cast<size_t>(y)][static_cast<size_t>(x)]);
        }
    }
    return icon;
}

// clang-format off
constexpr Art kRun = {
    "................", "...kk...........", "...kGk..........", "...kGGk.........",
    "...kGGGk........", "...kGGGGk.......", "...kGGGGGk......", "...kGGGGGGk.....",
    "...kGGGGGk......", "...kGGGGk.......", "...kGGGk........", "...kGGk.........",
    "...kGk..........", "...kk...........", "................",
};

constexpr Art kNoVideo = {
    "................", ".kkkkkkkkkkkkkk.", ".kbbbbbbbbbbbbk.", ".krrbbbbbbbbrrk.",
    ".kbrrbbbbbbrrbk.", ".kbbrrbbbbrrbbk.", ".kbbbrrbbrrbbbk.", ".kbbbbrrrrbbbbk.",
    ".kbbbbrrrrbbbbk.", ".kbbbrrbbrrbbbk.", ".kbbrrbbbbrrbbk.", ".kkkkkkkkkkkkkk.",
    "......kllk......", "....kkkkkkkk....", "................",
};

constexpr Art kLocked = {
    "................", ".....kkkkkk.....", "....kllllllk....", "...klkkkkkklk...",
    "...klk....klk...", "...klk....klk...", "...klk....klk...", "..kkkkkkkkkkkk..",
    "..kyyyyyyyyyyk..", "..kyyyykkyyyyk..", "..kyyyykkyyyyk..", "..kyyyyykyyyyk..",
    "..kyyyyykyyyyk..", "..kkkkkkkkkkkk..", "................",
};

constexpr Art kCube = {
    "................", ".....kkkkkkkkkk.", "....kcccccccckk.", "...kcccccccckdk.",
    "..kcccccccckddk.", ".kkkkkkkkkkdddk.", ".kbbbbbbbbkdddk.", ".kbbbbbbbbkdddk.",
    ".kbbbbbbbbkdddk.", ".kbbbbbbbbkdddk.", ".kbbbbbbbbkdddk.", ".kbbbbbbbbkddk..",
    ".kbbbbbbbbkdk...", ".kbbbbbbbbkk....", ".kkkkkkkkkk.....",
};

constexpr Art kNote = {
    "................", ".......kk.......", ".......kmkk.....", ".......kmmmkk...",
    ".......km.kmmk..", ".......km...kk..", ".......km.......", ".......km.......",
    ".......km.......", "...kkkkkm.......", "..kmmmmmm.......", ".kmmmmmmmk......",
    ".kmmmmmmmk......", "..kmmmmmk.......", "...kkkkk........",
};

// The '.' pixels in the middle leave a see-through hole, so the bar's colour shows at the disc's
// centre.
constexpr Art kDisc = {
    "......kkkk......", "....kkllllkk....", "...kwlllllllk...", "..kwwwlllllllk..",
    ".kwwwwllllllllk.", ".kllwwwkklllllk.", ".kllllk..kllllk.", ".kcccck..kllllk.",
    ".kcccck..kcccck.", ".kccccckkwwwwck.", ".kccccccccwwwwk.", "..kccccccccwwk..",
    "...kcccccccwk...", "....kkcccckk....", "......kkkk......",
};

// The first and last rows are blank, so the square sits inside the icon and touches no edge.
constexpr Art kStop = {
    "................", "................", "...kkkkkkkkkk...", "...krrrrrrrrk...",
    "...krrrrrrrrk...", "...krrrrrrrrk...", "...krrrrrrrrk...", "...krrrrrrrrk...",
    "...krrrrrrrrk...", "...krrrrrrrrk...", "...krrrrrrrrk...", "...kkkkkkkkkk...",
    "................", "................", "................",
};

constexpr Art kPlay = {
    "................", "....kk..........", "....kGk.........", "....kGGk........",
    "....kGGGk.......", "....kGGGGk......", "....kGGGGGk.....", "....kGGGGGGk....",
    "....kGGGGGk.....", "....kGGGGk......", "....kGGGk.......", "....kGGk........",
    "....kGk.........", "....kk..........", "................",
};

// The two bars have the same height as the stop square, so the play, stop and pause icons line up
// on the bar.
constexpr Art kPause = {
    "................", "................", "...kkkk..kkkk...", "...kyyk..kyyk...",
    "...kyyk..kyyk...", "...kyyk..kyyk...", "...kyyk..kyyk...", "...kyyk..kyyk...",
    "...kyyk..kyyk...", "...kyyk..kyyk...", "...kyyk..kyyk...", "...kkkk..kkkk...",
    "................", "................", "................",
};

constexpr Art kEject = {
    "................", ".......kk.......", "......kllk......", ".....kllllk.....",
    "....kllllllk....", "...kllllllllk...", "..kllllllllllk..", "..kkkkkkkkkkkk..",
    "................", "..kkkkkkkkkkkk..", "..kllllllllllk..", "..kllllllllllk..",
    "..kkkkkkkkkkkk..", "................", "................",
};

constexpr Art kEnvelope = {
    "................", "................", "................", ".kkkkkkkkkkkkkk.",
    ".kkwwwwwwwwwwkk.", ".kwkwwwwwwwwkwk.", ".kwwkwwwwwwkwwk.", ".kwwwkwwwwkwwwk.",
    ".kwwwwkkkkwwwwk.", ".kwwwkwwwwkwwwk.", ".kwwkwwwwwwkwwk.", ".kwkwwwwwwwwkwk.",
    ".kkkkkkkkkkkkkk.", "................", "................",
};

constexpr Art kGlobe = {
    "......kkkk......", "....kkbbbbkk....", "...kbbbbbbbbk...", "..kbbGGGbbbbbk..",
    ".kbbGGGGGbbbbbk.", ".kbbGGGGGbbbbbk.", ".kbbGGGGGbbbbbk.", ".kbbbGGGbbGbbbk.",
    ".kbbbbbbbGGGbbk.", ".kbbbbbbbGGGbbk.", ".kbbbbbbbGGGbbk.", "..kbbbbbbGGGbk..",
    "...kbbbbbbGbk...", "....kkbbbbkk....", "......kkkk......",
};

// A globe with a spanner across it: the developers' site.
constexpr Art kDevGlobe = {
    "......kkkk..kk..", "....kkbbbbkkgk..", "...kbbbbbbbkgk.k", "..kbbGGGbbbkggkk",
    ".kbbGGGGGbbkgggk", ".kbbGGGGGbkgggk.", ".kbbGGGGGkgggk..", ".kbbbGGGkgggkk..",
    ".kbbbbbkgggkbbk.", ".kbbbbkgggkGbbk.", ".kk.kgggkGGGbbk.", "..kkgggkbGGGbk..",
    "..kgggkbbbbGbk..", "..kggkkbbbkk....", "...kk.kkkk......",
};

// A row of '.' pixels, drawn with the edge 'k' pixels, separates the dot from the hook of the
// mark.
constexpr Art kQuestion = {
    "................", ".....kkkkkk.....", "....kbbbbbbk....", "...kbbkkkkbbk...",
    "...kbbk..kbbk...", "....kk...kbbk...", ".........kbbk...", "........kbbk....",
    ".......kbbk.....", "......kbbk......", "......kbbk......", ".......kk.......",
    "......kbbk......", "......kbbk......", ".......kk.......",
};

// clang-format on

static_assert(artFits(kRun) && artFits(kNoVideo) && artFits(kLocked) && artFits(kCube) &&
              artFits(kNote) && artFits(kDisc) && artFits(kStop) && artFits(kPlay) &&
              artFits(kPause) && artFits(kEject) && artFits(kEnvelope) && artFits(kGlobe) &&
              artFits(kDevGlobe) && artFits(kQuestion));

}  // namespace

// Each call builds new icons from the art; nothing is cached between calls.
std::vector<ToolIcon> mainToolBarIcons() {
    return {iconOf(kRun), iconOf(kNoVideo), iconOf(kLocked), iconOf(kCube), iconOf(kNote)};
}

std::vector<ToolIcon> cdToolBarIcons() {
    return {iconOf(kDisc), iconOf(kStop), iconOf(kPlay), iconOf(kPause), iconOf(kEject)};
}

// This bar gets four icons, where the other two get five.
std::vector<ToolIcon> linksToolBarIcons() {
    return {iconOf(kEnvelope), iconOf(kGlobe), iconOf(kDevGlobe), iconOf(kQuestion)};
}

}  // namespace lv
