#pragma once
// The program's profile: sections of named values kept in an INI file. Reading is forgiving
// (what makes sense is kept, the rest takes defaults); saving writes an unnamed temporary file
// in the profile's folder and renames it over the old one, so a crash never leaves half a
// profile. A save keeps the file as the user wrote it: comments, lines it could not read and
// sections it does not know stay where they were; only changed values are rewritten.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lv {

class Profile {
public:
    // Profile of the file at `path` (not read yet). An empty path keeps it in memory only.
    explicit Profile(std::string path = {});

    // $XDG_CONFIG_HOME/lumivex98/lumivex98.ini, or ~/.config/lumivex98/lumivex98.ini.
    // Empty when neither variable gives a folder.
    static std::string defaultPath();

    // Reads the file, replacing what is held. A missing file is an empty profile (true).
    // False with `error` set when the file exists but cannot be read (too large, not a
    // regular file, no permission); that file is then never overwritten by this profile.
    // Lines that do not parse are skipped and the values before and after them kept.
    bool load(std::string* error = nullptr);
    // True after a load that could not read an existing file: save() leaves it alone.
    bool keptAsFound() const { return keptAsFound_; }
    // Takes the profile from text, as load() does from the file.
    void loadText(const std::string& text);
    // Writes the profile atomically, creating its folder when needed. False with `error`
    // set when it cannot, or when the file could not be read (keptAsFound()); the old file is
    // then left as it was. Only the one temporary file this save makes is ever removed.
    bool save(std::string* error = nullptr) const;
    // The profile as the file holds it: the text last loaded with the values changed since
    // rewritten in their lines and new ones added to their sections.
    std::string text() const;

    // Values; a missing or malformed integer gives the default.
    int32_t getInt(const std::string& section, const std::string& key, int32_t fallback) const;
    std::string getString(const std::string& section, const std::string& key,
                          const std::string& fallback = {}) const;
    bool has(const std::string& section, const std::string& key) const;
    void setInt(const std::string& section, const std::string& key, int32_t value);
    void setString(const std::string& section, const std::string& key, const std::string& value);

    // The recent-file list, newest first, at most kRecentFiles entries ([Recent File List]).
    static constexpr int32_t kRecentFiles = 4;
    std::vector<std::string> recentFiles() const;
    void addRecentFile(const std::string& path);

    const std::string& path() const { return path_; }

private:
    std::string path_;
    // Section and key names compare case-insensitively; both are stored lower-cased, with
    // the spelling first seen kept for writing.
    struct Entry {
        std::string name;
        std::string value;
    };
    struct Section {
        std::string name;
        std::map<std::string, Entry> entries;
        std::vector<std::string> order;
    };
    // The loaded lines with changed values rewritten; where each section's last value line
    // is, and the keys of the values found in each.
    struct KeptLines {
        std::vector<std::string> lines;
        std::map<std::string, size_t> sectionEnd;
        std::map<std::string, std::vector<std::string>> found;
    };
    std::string plainText() const;
    const Entry* findEntry(const std::string& sectionKey, const std::string& name) const;
    KeptLines keptLines() const;
    std::string withNewValues(const KeptLines& kept) const;

    std::map<std::string, Section> sections_;
    std::vector<std::string> sectionOrder_;
    std::vector<std::string> lines_;  // the text last loaded, one line each, without '\n'
    bool keptAsFound_ = false;
};

}  // namespace lv
