/*
 * Accepts an address for the desktop opener only when no byte is a control character (below 0x20,
 * or DEL) and it begins, in any letter case, with one of four scheme prefixes.
 */
#include "platform/common/address_check.h"

#include <cctype>
#include <cstring>

namespace lv {

namespace {

bool startsWithScheme(const std::string& address, const char* scheme) {
    size_t n = std::strlen(scheme);
    // An address that is only the scheme, such as "mailto:", is refused because at least one byte
    // must follow it.
    if (address.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    }
    return true;
}

}  // namespace

bool isOpenableAddress(const std::string& address) {
    for (char c : address) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    return startsWithScheme(address, "http://") || startsWithScheme(address, "https://") ||
           startsWithScheme(address, "mailto:") || startsWithScheme(address, "file://");
}

}  // namespace lv
