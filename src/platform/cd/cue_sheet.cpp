/*
 * Checks CUE sheet text one line at a time and fills a CueSheet. parseCueSheet refuses oversized
 * text or text with control bytes, drops a byte-order mark, and splits the text at '\n', dropping
 * a trailing '\r'. It hands each line to Parser::line, which tokenizes the line and sends it by
 * its upper-cased keyword to the FILE, TRACK or INDEX handler. Parser::finish then checks the
 * sheet as a whole against the data file's size. The Parser carries state from line to line:
 * whether the current track has an INDEX 01, plus the last index number and time. The first
 * failure ends the parse, with its line number in the reason.
 */
#include "platform/cd/cue_sheet.h"

#include <algorithm>
#include <cctype>

namespace lv {

namespace {

// Parser::line refuses a longer line, while cueDataFileName cuts it to this length.
constexpr size_t kMaxLineBytes = 512;
constexpr int32_t kMaxTracks = 99;

// ok turns false on an unclosed quote, and items then holds only what came before it.
struct Tokens {
    std::vector<std::string> items;
    bool ok = true;
};

// Splits a line at blanks; a double-quoted item may hold blanks.
Tokens tokenize(std::string_view line) {
    Tokens t;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
        } else if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) {
                t.ok = false;
                return t;
            }
            t.items.emplace_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // A quote inside a bare word stays part of that word; only a quote at the start of an
            // item opens a quoted item.
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
            t.items.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return t;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Only digits are accepted, and at most maxDigits of them, so the value cannot overflow: three
// digits give at most 999.
bool parseNumber(const std::string& text, int32_t maxDigits, int32_t& value) {
    if (text.empty() || static_cast<int32_t>(text.size()) > maxDigits) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// "mm:ss:ff" with seconds below 60 and frames below 75.
bool parseTime(const std::string& text, uint32_t& sectors) {
    if (text.size() < 5) return false;
    const size_t a = text.find(':');
    const size_t b = a == std::string::npos ? a : text.find(':', a + 1);
    if (b == std::string::npos) return false;
    int32_t m = 0, s = 0, f = 0;
    if (!parseNumber(text.substr(0, a), 3, m) ||
        !parseNumber(text.substr(a + 1, b - a - 1), 2, s) ||
        !parseNumber(text.substr(b + 1), 2, f) || s >= 60 || f >= 75) {
        return false;
    }
    // For example, "01:02:03" gives (1*60+2)*75+3 = 4653 sectors. The largest accepted time,
    // 999:59:74, still fits in int32.
    sectors = static_cast<uint32_t>((m * 60 + s) * 75 + f);
    return true;
}

// A name inside the sheet's folder: relative, with no parent steps and no control bytes.
bool safeFileName(const std::string& name) {
    // Each part between separators is compared whole against "..", so "a/../b" fails while "a..b"
    // passes. The loop runs to start == size, so the part after a trailing separator is checked as
    // well.
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Sheets saved by some editors start with UTF-8's byte-order mark; it is not part of the text.
void skipByteOrderMark(std::string_view& text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
}

// Tabs and line ends are allowed, and bytes from 0x80 up pass, which lets a byte-order mark
// through.
bool textIsClean(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 && c != '\n' && c != '\r' && c != '\t';
    });
}

class Parser {
  public:
    Parser(uint64_t bytes, CueSheet& sheet, std::string& error)
        : bytes_(bytes), sheet_(sheet), error_(error) {}

    bool line(std::string_view text, int32_t number) {
        lineNumber_ = number;
        // The length is checked before tokenizing, so a huge line is never split.
        if (text.size() > kMaxLineBytes) return fail("line too long");
        Tokens t = tokenize(text);
        if (!t.ok) return fail("unclosed quote");
        if (t.items.empty()) return true;
        const std::string keyword = upper(t.items[0]);
        if (keyword == "FILE") return file(t.items);
        if (keyword == "TRACK") return track(t.items);
        if (keyword == "INDEX") return index(t.items);
        if (keyword == "PREGAP" || keyword == "POSTGAP")
            return fail("gaps not held in the file are not supported");
        static const char* const kIgnored[] = {"REM",     "TITLE", "PERFORMER", "SONGWRITER",
                                               "CATALOG", "ISRC",  "FLAGS",     "CDTEXTFILE"};
        for (const char* ignored : kIgnored) {
            if (keyword == ignored) return true;
        }
        // The keyword is cut to 32 bytes so the message stays short.
        return fail("unknown keyword '" + t.items[0].substr(0, 32) + "'");
    }

    bool finish() {
        // With lineNumber_ at 0, fail() leaves out the "line N:" prefix for these whole-sheet
        // errors.
        lineNumber_ = 0;
        if (sheet_.dataFile.empty()) return fail("no FILE line");
        if (sheet_.tracks.empty()) return fail("no tracks");
        if (!indexOneSeen_)
            return fail("track " + std::to_string(sheet_.tracks.back().number) +
                        " has no INDEX 01");
        if (bytes_ == 0) return fail("the data file is empty");
        if (bytes_ % kCueSectorBytes != 0)
            return fail("the data file is not a whole number of sectors");
        // The limit is 100 minutes at 75 sectors a second, or 450000 sectors.
        if (bytes_ / kCueSectorBytes > 100 * 60 * 75)
            return fail("the data file is longer than a disc");
        sheet_.dataSectors = static_cast<uint32_t>(bytes_ / kCueSectorBytes);
        for (const CueTrack& t : sheet_.tracks) {
            // A track must start at least one sector before the end of the data file.
            if (t.startSector >= sheet_.dataSectors) {
                return fail("track " + std::to_string(t.number) +
                            " starts past the end of the data file");
            }
        }
        return true;
    }

  private:
    bool fail(const std::string& reason) {
        error_ = lineNumber_ > 0 ? "line " + std::to_string(lineNumber_) + ": " + reason : reason;
        return false;
    }

    bool file(const std::vector<std::string>& items) {
        if (!sheet_.dataFile.empty()) return fail("more than one data file");
        if (items.size() != 3 || upper(items[2]) != "BINARY")
            return fail("FILE must name a BINARY file");
        if (!safeFileName(items[1]))
            return fail("the data file must be a name inside the sheet's folder");
        sheet_.dataFile = items[1];
        return true;
    }

    bool track(const std::vector<std::string>& items) {
        if (sheet_.dataFile.empty()) return fail("TRACK before FILE");
        // A TRACK line is refused while the track before it still has no INDEX 01, and finish()
        // checks the same for the last track.
        if (!sheet_.tracks.empty() && !indexOneSeen_) return fail("a track has no INDEX 01");
        int32_t number = 0;
        if (items.size() != 3 || !parseNumber(items[1], 2, number)) return fail("bad TRACK line");
        if (static_cast<int32_t>(sheet_.tracks.size()) >= kMaxTracks)
            return fail("more than 99 tracks");
        // Track numbers must run 1, 2, 3 with no gaps, so the first track must be 01.
        if (number != static_cast<int32_t>(sheet_.tracks.size()) + 1)
            return fail("tracks out of order");
        const std::string mode = upper(items[2]);
        if (mode != "AUDIO" && mode != "MODE1/2352" && mode != "MODE2/2352") {
            return fail("unsupported track mode '" + items[2].substr(0, 16) + "'");
        }
        // The mode is stored upper-cased, and startSector stays 0 until an INDEX 01 sets it.
        sheet_.tracks.push_back({number, mode == "AUDIO", mode, 0});
        indexOneSeen_ = false;
        // The index order restarts with each track, but lastSector_ is not reset, so times must
        // keep rising across the whole sheet.
        lastIndex_ = -1;
        return true;
    }

    bool index(const std::vector<std::string>& items) {
        if (sheet_.tracks.empty()) return fail("INDEX before TRACK");
        int32_t number = 0;
        uint32_t sectors = 0;
        if (items.size() != 3 || !parseNumber(items[1], 2, number)) return fail("bad INDEX line");
        if (!parseTime(items[2], sectors)) return fail("bad time '" + items[2].substr(0, 16) + "'");
        // Index numbers strictly rise within a track. lastIndex_ starts at -1, so the first index
        // may be 00.
        if (number <= lastIndex_) return fail("indexes out of order");
        // Equal times pass the check, and only a time earlier than the last one fails.
        if (lastSector_ >= 0 && static_cast<int64_t>(sectors) < lastSector_)
            return fail("times go backwards");
        // tracks[size - 2] is the previous track. Its INDEX 01 at the same time as this one would
        // leave it with no sectors.
        if (sheet_.tracks.size() > 1 && number == 1 &&
            sectors == sheet_.tracks[sheet_.tracks.size() - 2].startSector) {
            return fail("an empty track");
        }
        lastIndex_ = number;
        lastSector_ = sectors;
        if (number == 1) {
            sheet_.tracks.back().startSector = sectors;
            indexOneSeen_ = true;
        }
        return true;
    }

    uint64_t bytes_;
    CueSheet& sheet_;
    std::string& error_;
    int32_t lineNumber_ = 0;
    bool indexOneSeen_ = false;
    int32_t lastIndex_ = -1;
    int64_t lastSector_ = -1;
};

}  // namespace

bool parseCueSheet(std::string_view text, uint64_t dataFileBytes, CueSheet& sheet,
                   std::string& error) {
    // The sheet is reset first, so nothing from an earlier call is left. After a failure it may
    // still hold what was read before the error.
    sheet = CueSheet{};
    if (text.size() > kCueMaxTextBytes) {
        error = "the sheet is too long";
        return false;
    }
    if (!textIsClean(text)) {
        error = "the sheet holds control characters";
        return false;
    }
    // The mark is dropped after the clean check, which passes its bytes.
    skipByteOrderMark(text);
    Parser parser(dataFileBytes, sheet, error);
    int32_t number = 0;
    size_t start = 0;
    // A last line with no '\n' is still parsed, and text ending in '\n' yields no extra empty
    // line.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!parser.line(line, ++number)) return false;
        start = end + 1;
    }
    return parser.finish();
}

// This scan is looser than the parse: it returns the first FILE line's second item with no
// safeFileName or control-byte check, skips lines with an unclosed quote, and cuts long lines
// instead of refusing them.
std::string cueDataFileName(std::string_view text) {
    if (text.size() > kCueMaxTextBytes) return {};
    skipByteOrderMark(text);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, std::min(end - start, kMaxLineBytes));
        Tokens t = tokenize(line);
        if (t.ok && t.items.size() >= 2 && upper(t.items[0]) == "FILE") return t.items[1];
        start = end + 1;
    }
    return {};
}

}  // namespace lv
