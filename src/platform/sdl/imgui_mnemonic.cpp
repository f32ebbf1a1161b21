/*
 * Turns a label marked with "&" into the text it shows, the byte range to underline and the key
 * that picks it, matches SDL key codes against that key or the label's initial, and underlines the
 * marked character of text already drawn. parseMnemonic fills the MnemonicLabel that the other
 * three functions only read.
 */
#include "platform/sdl/imgui_mnemonic.h"

#include <imgui.h>

namespace lv {

namespace {

// Bytes of the UTF-8 character that starts with `lead`.
int32_t characterLength(unsigned char lead) {
    // Only the lead byte is read; a continuation byte or an invalid byte counts as one byte long.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

char keyOf(char c) {
    // Folds A to Z to lower case, so a marked "F" and a marked "f" answer the same key; anything
    // other than an ASCII letter or digit has no key.
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return c;
    return 0;
}

}  // namespace

void parseMnemonic(const std::string& source, MnemonicLabel& out) {
    out.text.clear();
    out.underline = -1;
    out.length = 0;
    out.key = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        // A plain character, or a lone "&" at the very end of the source, is copied as it stands.
        if (c != '&' || i + 1 == source.size()) {
            out.text.push_back(c);
            continue;
        }
        ++i;  // the marked character, or the second "&" of "&&"
        // Only the first mark counts: "&File &Edit" shows "File Edit" with the underline at offset
        // 0 and key 'f', and the second mark is dropped without changing either.
        if (source[i] != '&' && out.underline < 0) {
            out.underline = static_cast<int32_t>(out.text.size());
            out.length = characterLength(static_cast<unsigned char>(source[i]));
            out.key = keyOf(source[i]);
        }
        out.text.push_back(source[i]);
    }
    // A multi-byte character cut short by the end of the string is clamped, so the underline never
    // reaches past the text.
    if (out.underline >= 0 && out.underline + out.length > static_cast<int32_t>(out.text.size())) {
        out.length = static_cast<int32_t>(out.text.size()) - out.underline;
    }
}

bool mnemonicMatches(const MnemonicLabel& label, int32_t keycode) {
    // Key 0 means no marked key, so such a label never matches.
    return label.key != 0 && keycode == static_cast<int32_t>(static_cast<unsigned char>(label.key));
}

bool initialMatches(const MnemonicLabel& label, int32_t keycode) {
    // A label with a marked key is found only by that key, never by its initial.
    if (label.underline >= 0 || label.text.empty()) return false;
    const char initial = keyOf(label.text[0]);
    return initial != 0 && keycode == static_cast<int32_t>(static_cast<unsigned char>(initial));
}

void underlineMnemonic(ImDrawList* list, const MnemonicLabel& label, float x, float y,
                       uint32_t colour) {
    if (label.underline < 0 || label.length <= 0) return;
    const char* text = label.text.c_str();
    const char* marked = text + label.underline;
    const float left = x + ImGui::CalcTextSize(text, marked).x;
    const float width = ImGui::CalcTextSize(marked, marked + label.length).x;
    // The line sits one pixel below the font's ascent and is one pixel thick.
    const float line = y + ImGui::GetFont()->Ascent + 1.0F;
    list->AddRectFilled(ImVec2(left, line), ImVec2(left + width, line + 1.0F), colour);
}

}  // namespace lv
