#pragma once
// Lines for the user about the files a run loads: one warning per file that cannot be used,
// with the reason, and with verbose notices on, one line per file loaded. On stderr.
#include <cstdint>
#include <string>

namespace lv {

struct NoticeState {
    bool verbose = false;  // set by the app from --verbose, between runs
    int64_t warnings = 0;  // warnFile: warnings given since program start
};

extern NoticeState notices;

// `text` safe to print on a terminal: control characters (escape sequences with them), DEL,
// the C1 controls and bytes that are not UTF-8 are written as \n, \t, \r, \e or \xHH, and a
// backslash as \\. Printable text, UTF-8 letters included, is left as it is.
std::string printable(const std::string& text);

// "lumivex98: skipping 'NAME': REASON", the name printable.
void warnFile(const std::string& name, const std::string& reason);
// "lumivex98: TEXT": something the user should know that is not about a file.
void warnLine(const std::string& text);
// "lumivex98: loaded WHAT", only with verbose notices on.
void noteLoaded(const std::string& what);

void resetNotices();

}  // namespace lv
