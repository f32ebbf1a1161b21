/*
 * Replaces the default link addresses with the profile's [Links] values when a prefix check
 * accepts them. It also turns paths into file: addresses with percent-escaping, and
 * pathOfFileAddress undoes that escaping for display. Opening goes through the platform's system
 * services, which may be absent. openUserGuide falls back to a message box naming the location,
 * and askAndOpen opens only after a Yes answer.
 */
#include "shell/addresses.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/common/profile.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "platform/modal_dialogs.h"
#include "shell/commands.h"

namespace lv {

namespace {

constexpr const char* kLinksSection = "Links";

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool isWebAddress(const std::string& text) {
    return (startsWithNoCase(text, "http://") && text.size() > 7) ||
           (startsWithNoCase(text, "https://") && text.size() > 8);
}

// A bare "mailto:" with no address after it is rejected.
bool isMailAddress(const std::string& text) {
    return startsWithNoCase(text, "mailto:") && text.size() > 7;
}

// The profile's value for `key` when it passes `fits`, else `fallback`.
std::string linkOrDefault(const Profile& profile, const char* key, bool (*fits)(const std::string&),
                          const char* fallback) {
    // A missing key falls back silently; only a present but unfit value is reported on stderr.
    if (!profile.has(kLinksSection, key)) return fallback;
    const std::string value = profile.getString(kLinksSection, key);
    if (fits(value)) return value;
    std::fprintf(stderr, "lumivex98: ignoring [%s] %s: '%s' is not an address of that kind\n",
                 kLinksSection, key, value.c_str());
    return fallback;
}

}  // namespace

Addresses loadAddresses(const Profile& profile, const std::string& userGuidePath) {
    Addresses links;
    links.productSite = linkOrDefault(profile, "ProductSite", isWebAddress, kDefaultProductSite);
    links.devSite = linkOrDefault(profile, "DevSite", isWebAddress, kDefaultDevSite);
    links.authorMail = linkOrDefault(profile, "AuthorMail", isMailAddress, kDefaultAuthorMail);
    if (!userGuidePath.empty()) links.userGuide = fileAddress(userGuidePath);
    return links;
}

// 7 is the length of "mailto:", and the match ignores case, so "MAILTO:a@b" gives "a@b"; text
// without the prefix is returned whole.
std::string mailAddressOf(const std::string& mailUrl) {
    return startsWithNoCase(mailUrl, "mailto:") ? mailUrl.substr(7) : mailUrl;
}

std::string emailQuestion(const Addresses& links) {
    return "Send Email to Orin?\nNote the address change to:\n" + mailAddressOf(links.authorMail);
}

std::string fileAddress(const std::string& path) {
    std::error_code ec;
    // If the absolute path cannot be formed, the path as given is escaped instead.
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    const std::string full = ec ? path : absolute.lexically_normal().string();
    std::string address = "file://";
    for (unsigned char c : full) {
        // Letters, digits, '/', '-', '.', '_' and '~' pass through; every other byte becomes %XX
        // in upper-case hex, so a space becomes "%20".
        if (std::isalnum(c) != 0 || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            address += static_cast<char>(c);
        } else {
            char escaped[4];
            // Four bytes hold '%', two hex digits and the terminator.
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            address += escaped;
        }
    }
    return address;
}

bool openWithDesktop(const std::string& address) {
    SystemServices* system = platform().system;
    return system != nullptr && system->openAddress(address);
}

std::string pathOfFileAddress(const std::string& address) {
    if (!startsWithNoCase(address, "file://")) return address;
    std::string path;
    for (size_t i = 7; i < address.size(); ++i) {
        // A '%' is decoded only when two hex digits follow it; otherwise it is copied as is, so a
        // trailing "%2" stays literal.
        if (address[i] == '%' && i + 2 < address.size() && std::isxdigit(static_cast<unsigned char>(address[i + 1])) != 0 &&
            std::isxdigit(static_cast<unsigned char>(address[i + 2])) != 0) {
            path += static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += address[i];
        }
    }
    return path;
}

void openUserGuide(ModalDialogs& dialogs, const Addresses& links) {
    const bool local = !links.userGuide.empty();
    if (openWithDesktop(local ? links.userGuide : links.productSite)) return;
    // The box shows the unescaped path, which a user can type, rather than the escaped address.
    const std::string where = local ? pathOfFileAddress(links.userGuide) : links.productSite;
    dialogs.messageBox("The guide cannot be opened here: no program to show it was found.\n"
                       "You can open it yourself:\n" + where,
                       kMessageCaption, MessageBoxButtons::Ok);
}

void askAndOpen(ModalDialogs& dialogs, const std::string& question, const std::string& address) {
    // Only a Yes answer opens; a failed open is not reported.
    if (dialogs.messageBox(question, kMessageCaption, MessageBoxButtons::YesNo) ==
        MessageBoxAnswer::Yes) {
        (void)openWithDesktop(address);
    }
}

}  // namespace lv
