#pragma once
// Labels with a mnemonic: "&" before a character marks the key that picks the entry, and
// that character is underlined; "&&" shows a plain "&".
#include <cstdint>
#include <string>

struct ImDrawList;

namespace lv {

struct MnemonicLabel {
    std::string text;        // the label as shown, without the marks
    int32_t underline = -1;  // byte offset of the marked character in `text`; -1: none
    int32_t length = 0;      // its length in bytes (UTF-8)
    char key = 0;            // the lower-case letter or digit that picks it; 0: none
};

// Parses `source` into `out`, reusing its storage.
void parseMnemonic(const std::string& source, MnemonicLabel& out);

// True when the SDL key code is the label's key.
bool mnemonicMatches(const MnemonicLabel& label, int32_t keycode);
// True when a label without a marked key begins with the key's letter or digit: menus offer
// such entries to the keyboard by their initial when no marked key answers.
bool initialMatches(const MnemonicLabel& label, int32_t keycode);

// Underlines the marked character of a label whose text starts at (x, y), in the current
// font; `colour` is ImGui's packed colour.
void underlineMnemonic(ImDrawList* list, const MnemonicLabel& label, float x, float y,
                       uint32_t colour);

}  // namespace lv
