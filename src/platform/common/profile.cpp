#include "platform/common/profile.h"

#include <fcntl.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace lv {

namespace {

std::string lowered(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A value must stay on its one line of the file.
std::string oneLine(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return out;
}

int onIniValue(void* user, const char* section, const char* name, const char* value) {
    static_cast<Profile*>(user)->setString(section, name, value);
    return 1;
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
    if (path_.empty()) return true;
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        if (errno == ENOENT) return true;
        if (error != nullptr) *error = "cannot read " + path_ + ": " + std::strerror(errno);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    loadText(text.str());
    return true;
}

void Profile::loadText(const std::string& text) {
    sections_.clear();
    sectionOrder_.clear();
    // Lines that do not parse are skipped; everything else is kept.
    ini_parse_string(text.c_str(), onIniValue, this);
}

std::string Profile::text() const {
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
    if (!makeFolders(folder, error)) return false;
    // The new profile goes to a temporary file beside the old one, reaches the disk, and
    // only then replaces it: a crash leaves either the old profile or the new one.
    std::string temporary = path_ + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        if (error != nullptr) *error = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    bool written = writeAll(fd, text()) && fsync(fd) == 0;
    int savedErrno = errno;
    if (close(fd) != 0) written = false;
    if (!written || rename(temporary.c_str(), path_.c_str()) != 0) {
        if (written) savedErrno = errno;
        unlink(temporary.c_str());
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
    auto s = sections_.find(lowered(section));
    if (s == sections_.end()) return fallback;
    auto e = s->second.entries.find(lowered(key));
    if (e == s->second.entries.end()) return fallback;
    return e->second.value;
}

bool Profile::has(const std::string& section, const std::string& key) const {
    auto s = sections_.find(lowered(section));
    return s != sections_.end() && s->second.entries.count(lowered(key)) != 0;
}

void Profile::setInt(const std::string& section, const std::string& key, int32_t value) {
    setString(section, key, std::to_string(value));
}

void Profile::setString(const std::string& section, const std::string& key, const std::string& value) {
    std::string sectionKey = lowered(section);
    auto s = sections_.find(sectionKey);
    if (s == sections_.end()) {
        s = sections_.emplace(sectionKey, Section{oneLine(section), {}, {}}).first;
        sectionOrder_.push_back(sectionKey);
    }
    std::string entryKey = lowered(key);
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
