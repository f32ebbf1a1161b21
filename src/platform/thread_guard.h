#pragma once
// The outermost frame of every thread the program starts: what the thread's body throws is
// caught and named on stderr, instead of ending the whole program. The thread then ends, or
// the caller goes on as it sees fit.
#include <cstdio>
#include <exception>

namespace lv {

// Runs `body`; true when it returned, false when it threw (named on stderr as
// "lumivex98: the WHAT thread failed: REASON").
template <typename Body>
bool runGuarded(const char* what, Body&& body) noexcept {
    const char* reason = "an unknown error";
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lumivex98: the %s thread failed: %s\n", what, error.what());
        return false;
    } catch (...) {
        std::fprintf(stderr, "lumivex98: the %s thread failed: %s\n", what, reason);
        return false;
    }
}

}  // namespace lv
