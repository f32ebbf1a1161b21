#pragma once
// The loaders read files by name, so each fuzz input is written to a file of its own in a
// private temporary folder first, removed when the process ends.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace lv::fuzz {

// A private folder for this process, made on first use and kept until it ends.
// Memory-backed /dev/shm when there is one, since every input is written to a file.
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string root = base != nullptr && *base != '\0' ? base : "/tmp";
        if (access("/dev/shm", W_OK) == 0) root = "/dev/shm";
        std::string pattern = root + "/lumifuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    static const bool cleanedAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          std::filesystem::remove_all(scratchFolder(), ignored);
                                      }) == 0;
    (void)cleanedAtExit;
    return folder;
}

// Writes `data` to `name` in the scratch folder and returns its path.
inline std::string writeInput(const char* name, const uint8_t* data, size_t size) {
    const std::string path = scratchFolder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}

}  // namespace lv::fuzz
