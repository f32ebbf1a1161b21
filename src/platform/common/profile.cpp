#include "platform/common/profile.h"

#include <fcntl.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

namespace lv {

namespace {

std::string lowered(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20;
}

// A name or value must stay on its one line of the file and read back as it was written:
// control characters become blanks, and blanks at either end go, since reading drops them.
std::string oneLine(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (isControl(c)) c = ' ';
    }
    size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// The map key of a section or key name: as written, then lower-cased, so that names that
// read back alike are one name.
std::string keyOf(const std::string& name) { return lowered(oneLine(name)); }

int onIniValue(void* user, const char* section, const char* name, const char* value) {
    // A name with control characters is malformed; as blanks they could turn the written
    // line into a comment or a section header.
    for (const char* s : {section, name}) {
        if (std::any_of(s, s + std::strlen(s), isControl)) return 1;
    }
    static_cast<Profile*>(user)->setString(section, name, value);
    return 1;
}

// The longest line read, line feed included; a longer one is skipped whole.
constexpr int kMaxLineBytes = 64 * 1024;
// The parser's buffer for a section's name, its final NUL included.
constexpr size_t kMaxSectionBytes = 50;
// A profile file larger than this is not read.
constexpr off_t kMaxProfileBytes = 1024 * 1024;

// Set once for the process, before the first parse: the line buffer is the size above, on
// the heap; ';' inside a value is part of it (a file name may hold " ;"); an indented line
// is a line of its own, not more of the value above it. So a line reads back exactly as
// text() wrote it.
void configureParser() {
    static const bool configured = [] {
        ini_use_stack = false;
        ini_allow_realloc = false;
        ini_initial_alloc = kMaxLineBytes + 1;
        ini_max_line = kMaxLineBytes + 1;
        ini_allow_inline_comments = false;
        ini_allow_multiline = false;
        return true;
    }();
    (void)configured;
}

// Hands the parser one line at a time. A line that does not fit its buffer is skipped
// whole: were it split, its tail would be read as a line of its own.
struct LineReader {
    const char* next;
    const char* end;
};

char* readLine(char* buffer, int size, void* stream) {
    LineReader& reader = *static_cast<LineReader*>(stream);
    while (reader.next < reader.end) {
        const char* feed =
            static_cast<const char*>(std::memchr(reader.next, '\n', reader.end - reader.next));
        const char* stop = feed != nullptr ? feed + 1 : reader.end;
        size_t length = static_cast<size_t>(stop - reader.next);
        const char* line = reader.next;
        reader.next = stop;
        if (size <= 0 || length >= static_cast<size_t>(size)) continue;
        std::memcpy(buffer, line, length);
        buffer[length] = '\0';
        return buffer;
    }
    return nullptr;
}

bool makeFolders(const std::string& folder, std::string* error) {
    if (folder.empty()) return true;
    std::string partial;
    std::stringstream parts(folder);
    std::string part;
    if (folder[0] == '/') partial = "/";
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        partial += part + "/";
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error != nullptr) *error = "cannot create " + partial + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// Reads the whole profile file into `text`. A missing file gives empty text; anything but a
// regular file of at most kMaxProfileBytes is refused with `error` set.
bool readProfileFile(const std::string& path, std::string& text, std::string* error) {
    text.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) return true;
    std::string problem;
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = "not a regular file";
    } else if (info.st_size > kMaxProfileBytes) {
        problem = "larger than 1 MB";
    } else {
        text.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) problem = std::strerror(errno);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        text.resize(done);
    }
    if (fd >= 0) close(fd);
    if (problem.empty()) return true;
    text.clear();
    if (error != nullptr) *error = "cannot read " + path + ": " + problem;
    return false;
}

// An unnamed file in `folder` (O_TMPFILE), or, where the file system has none, a named one
// "<profile>.XXXXXX" made here, its name in `named`. -1 with errno set when neither can be made.
int createTemporary(const std::string& folder, const std::string& path, std::string& named) {
    named.clear();
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    named = path + ".XXXXXX";
    const int made = mkostemp(named.data(), O_CLOEXEC);
    if (made < 0) named.clear();
    return made;
}

// Gives the unnamed file `fd` a fresh name "<profile>.XXXXXX" beside the profile, for the
// rename. False with errno set when no name can be given.
bool nameTemporary(int fd, const std::string& path, std::string& named) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fd);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        named = path + ".";
        for (int i = 0; i < 6; ++i) named += kLetters[random() % (sizeof(kLetters) - 1)];
        if (linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST) break;
    }
    named.clear();
    return false;
}

// What the parser makes of a line, by its own rules: blanks at either end do not count; ';'
// or '#' starts a comment; "[name]" a section (the rest of the line ignored); "name=value" or
// "name:value" a value; anything else, and a line too long to read, is skipped. The parser
// stops at a NUL byte and skips the byte-order mark of the first line.
struct LineKind {
    enum Type { Other, Section, Value } type = Other;
    std::string section, name, value;
    bool control = false;  // control characters in the section or the name: not read
};

LineKind classifyLine(const std::string& raw, bool first) {
    LineKind kind;
    if (raw.size() + 1 > static_cast<size_t>(kMaxLineBytes)) return kind;
    std::string line = raw.substr(0, raw.find('\0'));
    if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    auto trim = [&](std::string text) {
        while (!text.empty() && blank(text.back())) text.pop_back();
        size_t start = 0;
        while (start < text.size() && blank(text[start])) ++start;
        return text.substr(start);
    };
    line = trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') return kind;
    if (line[0] == '[') {
        const size_t close = line.find(']');
        if (close == std::string::npos) return kind;
        kind.type = LineKind::Section;
        // The parser keeps at most kMaxSectionBytes - 1 bytes of a section's name.
        kind.section = line.substr(1, std::min(close - 1, kMaxSectionBytes - 1));
        kind.control = std::any_of(kind.section.begin(), kind.section.end(), isControl);
        return kind;
    }
    const size_t split = line.find_first_of("=:");
    if (split == std::string::npos) return kind;
    kind.type = LineKind::Value;
    kind.name = trim(line.substr(0, split));
    kind.value = trim(line.substr(split + 1));
    kind.control = std::any_of(kind.name.begin(), kind.name.end(), isControl);
    return kind;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

Profile::Profile(std::string path) : path_(std::move(path)) {}

std::string Profile::defaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/lumivex98/lumivex98.ini";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/lumivex98/lumivex98.ini";
    return {};
}

bool Profile::load(std::string* error) {
    sections_.clear();
    sectionOrder_.clear();
    lines_.clear();
    keptAsFound_ = false;
    if (path_.empty()) return true;
    std::string text;
    if (!readProfileFile(path_, text, error)) {
        keptAsFound_ = true;
        return false;
    }
    loadText(text);
    return true;
}

void Profile::loadText(const std::string& text) {
    sections_.clear();
    sectionOrder_.clear();
    lines_.clear();
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines_.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    configureParser();
    // Lines that do not parse are skipped; everything else is kept.
    LineReader reader{text.data(), text.data() + text.size()};
    ini_parse_stream(readLine, &reader, onIniValue, this);
}

std::string Profile::text() const {
    if (lines_.empty()) return plainText();
    // The loaded lines, each as it was unless it holds a value that changed since; values
    // added since go after the last value line of their section, new sections at the end.
    return withNewValues(keptLines());
}

const Profile::Entry* Profile::findEntry(const std::string& sectionKey,
                                         const std::string& name) const {
    const auto s = sections_.find(sectionKey);
    if (s == sections_.end()) return nullptr;
    const auto e = s->second.entries.find(keyOf(name));
    return e == s->second.entries.end() ? nullptr : &e->second;
}

Profile::KeptLines Profile::keptLines() const {
    KeptLines kept;
    std::string section;  // the map key of the section the parser is in
    bool sectionRead = true;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        const LineKind kind = classifyLine(line, i == 0);
        if (kind.type == LineKind::Section) {
            section = keyOf(kind.section);
            sectionRead = !kind.control;
            kept.lines.push_back(line);
            kept.sectionEnd[section] = kept.lines.size();
            continue;
        }
        const Entry* entry = kind.type == LineKind::Value && !kind.control && sectionRead
                                 ? findEntry(section, kind.name)
                                 : nullptr;
        if (entry == nullptr) {
            kept.lines.push_back(line);
            continue;
        }
        const bool unchanged = oneLine(kind.value) == entry->value;
        const bool crlf = !line.empty() && line.back() == '\r';
        kept.lines.push_back(unchanged ? line
                                       : entry->name + "=" + entry->value + (crlf ? "\r" : ""));
        kept.found[section].push_back(keyOf(kind.name));
        kept.sectionEnd[section] = kept.lines.size();
    }
    return kept;
}

std::string Profile::withNewValues(const KeptLines& kept) const {
    std::map<size_t, std::vector<std::string>> added;  // lines to go before kept.lines[index]
    std::string tail;
    for (const std::string& key : sectionOrder_) {
        const Section& section = sections_.at(key);
        const auto found = kept.found.find(key);
        std::vector<std::string> lines;
        for (const std::string& entryKey : section.order) {
            if (found != kept.found.end() &&
                std::find(found->second.begin(), found->second.end(), entryKey) !=
                    found->second.end()) {
                continue;
            }
            const Entry& entry = section.entries.at(entryKey);
            lines.push_back(entry.name + "=" + entry.value);
        }
        const auto end = kept.sectionEnd.find(key);
        if (end != kept.sectionEnd.end()) {
            auto& at = added[end->second];
            at.insert(at.end(), lines.begin(), lines.end());
        } else {
            tail += "\n[" + section.name + "]\n";
            for (const std::string& line : lines) tail += line + "\n";
        }
    }
    std::string text;
    for (size_t i = 0; i <= kept.lines.size(); ++i) {
        const auto extra = added.find(i);
        if (extra != added.end()) {
            for (const std::string& line : extra->second) text += line + "\n";
        }
        if (i < kept.lines.size()) text += kept.lines[i] + "\n";
    }
    return text + tail;
}

std::string Profile::plainText() const {
    std::string out;
    for (const std::string& key : sectionOrder_) {
        const Section& section = sections_.at(key);
        if (!out.empty()) out += "\n";
        out += "[" + section.name + "]\n";
        for (const std::string& entryKey : section.order) {
            const Entry& entry = section.entries.at(entryKey);
            out += entry.name + "=" + entry.value + "\n";
        }
    }
    return out;
}

bool Profile::save(std::string* error) const {
    if (path_.empty()) return true;
    size_t slash = path_.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path_.substr(0, slash);
    if (keptAsFound_) {
        if (error != nullptr)
            *error = path_ + " could not be read at start, so it is left as it is";
        return false;
    }
    if (!makeFolders(folder, error)) return false;
    // The new profile goes to a temporary file in the profile's folder, reaches the disk, and
    // only then replaces the old one: a crash leaves either the old profile or the new one.
    // The file has no name until it is whole, so a killed save leaves nothing behind.
    std::string temporary;
    const int fd = createTemporary(folder, path_, temporary);
    if (fd < 0) {
        if (error != nullptr) *error = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    bool written = writeAll(fd, text()) && fsync(fd) == 0;
    int savedErrno = errno;
    if (written && temporary.empty() && !nameTemporary(fd, path_, temporary)) {
        written = false;
        savedErrno = errno;
    }
    if (close(fd) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (written && rename(temporary.c_str(), path_.c_str()) != 0) {
        written = false;
        savedErrno = errno;
    }
    if (!written) {
        if (!temporary.empty()) unlink(temporary.c_str());  // ours: made by this save
        if (error != nullptr) *error = "cannot write " + path_ + ": " + std::strerror(savedErrno);
        return false;
    }
    int folderFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

int32_t Profile::getInt(const std::string& section, const std::string& key, int32_t fallback) const {
    if (!has(section, key)) return fallback;
    std::string text = getString(section, key);
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return fallback;
    while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end != '\0') return fallback;
    return static_cast<int32_t>(value);
}

std::string Profile::getString(const std::string& section, const std::string& key,
                               const std::string& fallback) const {
    auto s = sections_.find(keyOf(section));
    if (s == sections_.end()) return fallback;
    auto e = s->second.entries.find(keyOf(key));
    if (e == s->second.entries.end()) return fallback;
    return e->second.value;
}

bool Profile::has(const std::string& section, const std::string& key) const {
    auto s = sections_.find(keyOf(section));
    return s != sections_.end() && s->second.entries.count(keyOf(key)) != 0;
}

void Profile::setInt(const std::string& section, const std::string& key, int32_t value) {
    setString(section, key, std::to_string(value));
}

void Profile::setString(const std::string& section, const std::string& key, const std::string& value) {
    std::string sectionKey = keyOf(section);
    auto s = sections_.find(sectionKey);
    if (s == sections_.end()) {
        s = sections_.emplace(sectionKey, Section{oneLine(section), {}, {}}).first;
        sectionOrder_.push_back(sectionKey);
    }
    std::string entryKey = keyOf(key);
    auto e = s->second.entries.find(entryKey);
    if (e == s->second.entries.end()) {
        s->second.entries.emplace(entryKey, Entry{oneLine(key), oneLine(value)});
        s->second.order.push_back(entryKey);
    } else {
        e->second.value = oneLine(value);
    }
}

std::vector<std::string> Profile::recentFiles() const {
    std::vector<std::string> files;
    for (int32_t i = 1; i <= kRecentFiles; ++i) {
        std::string file = getString("Recent File List", "File" + std::to_string(i));
        if (!file.empty()) files.push_back(file);
    }
    return files;
}

void Profile::addRecentFile(const std::string& path) {
    std::vector<std::string> files = recentFiles();
    std::erase(files, path);
    files.insert(files.begin(), path);
    if (files.size() > static_cast<size_t>(kRecentFiles)) files.resize(kRecentFiles);
    for (int32_t i = 1; i <= kRecentFiles; ++i) {
        size_t index = static_cast<size_t>(i - 1);
        setString("Recent File List", "File" + std::to_string(i), index < files.size() ? files[index] : "");
    }
}

}  // namespace lv
