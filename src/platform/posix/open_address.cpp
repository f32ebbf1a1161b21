#include "platform/posix/open_address.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/thread_guard.h"

extern char** environ;

namespace lv {

namespace {

bool startsWithScheme(const std::string& address, const char* scheme) {
    size_t n = std::strlen(scheme);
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

bool openAddress(const std::string& address, std::string* error, const std::string& opener) {
    if (!isOpenableAddress(address)) {
        if (error != nullptr) *error = "only http, https, mailto and file addresses are opened";
        return false;
    }
    // The address is one element of the argument vector; no shell ever sees it. Every
    // address starts with its scheme, so it cannot pass for an option of the opener.
    std::string program = opener;
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    int result = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (result != 0) {
        if (error != nullptr) *error = "cannot start " + opener + ": " + std::strerror(result);
        return false;
    }
    // Reap the opener whenever it ends, without holding up the menu.
    std::thread([child] {
        runGuarded("opener", [child] {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        });
    }).detach();
    return true;
}

}  // namespace lv
