/*
 * Writes the program's notices to stderr and makes file names safe for a terminal: printable keeps
 * printable ASCII and well-formed UTF-8 as they are, doubles backslashes and escapes every other
 * byte, while warnFile also counts each warning it gives.
 */
#include "core/notices.h"

#include <cstdio>

namespace lv {

NoticeState notices;

namespace {

// The length of the UTF-8 sequence at `at`, 0 when the bytes there are not one. Overlong
// forms, surrogates and code points past U+10FFFF do not count.
size_t utf8Length(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    // The second byte's range narrows with the lead byte: E0 needs A0 or more against overlong
    // forms, ED at most 9F against surrogates, F0 at least 90, and F4 at most 8F against code
    // points past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text counts as no sequence, so its bytes are escaped
    // one by one.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    // U+0080 to U+009F, the C1 controls, are escaped like the C0 ones.
    if (lead == 0xC2 && byte(at + 1) <= 0x9F) return 0;
    return length;
}

}  // namespace

std::string printable(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            if (c == '\\') out += '\\';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // For the bytes C3 A9 the length is 2 and both are copied; a lone C3 before 'a' gets 0 and
        // is written as \xc3.
        const size_t length = c >= 0x80 ? utf8Length(text, i) : 0;
        if (length > 0) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case 0x1B: out += "\\e"; break;
            default:
                out += "\\x";
                // The high nibble comes first, so 0x1F becomes \x1f.
                out += kHex[c >> 4];
                out += kHex[c & 15];
        }
        ++i;
    }
    return out;
}

void warnFile(const std::string& name, const std::string& reason) {
    ++notices.warnings;
    std::fprintf(stderr, "lumivex98: skipping '%s': %s\n", printable(name).c_str(),
                 reason.c_str());
}

void warnLine(const std::string& text) { std::fprintf(stderr, "lumivex98: %s\n", text.c_str()); }

void noteLoaded(const std::string& what) {
    if (notices.verbose) std::fprintf(stderr, "lumivex98: loaded %s\n", printable(what).c_str());
}

void resetNotices() { notices = NoticeState{}; }

}  // namespace lv
