#pragma once
// A fresh temporary directory that is the current directory for the life of the object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace lv::test {

// mkdtemp, and on Windows its equivalent: a new folder named after the pattern's XXXXXX.
inline bool makeTempDir(std::vector<char>& name) {
#ifdef _WIN32
    // _mktemp_s has only 26 names per process: random endings instead, until one is free.
    std::random_device random;
    const std::string pattern(name.data());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = pattern;
        for (size_t i = candidate.size() - 6; i < candidate.size(); ++i)
            candidate[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            std::copy(candidate.begin(), candidate.end(), name.begin());
            return true;
        }
    }
    return false;
#else
    return mkdtemp(name.data()) != nullptr;
#endif
}

class ScopedTempDir {
public:
    ScopedTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumitest-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!makeTempDir(name)) {
            ADD_FAILURE() << "cannot create a temporary directory";
            return;
        }
        path_ = name.data();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScopedTempDir() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

inline void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writeText(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);  // the bytes as given, on Windows too
    out << text;
}

}  // namespace lv::test
