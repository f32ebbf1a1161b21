#include "app/data_dir.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include "platform/win/program_folder.h"
#endif

namespace lv {

namespace {

namespace fs = std::filesystem;

bool holdsData(const fs::path& folder) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if ((extension == ".map" || extension == ".pcx" || extension == ".tab") && entry.is_regular_file(ec)) {
            return true;
        }
    }
    return false;
}

fs::path programFolder() {
#ifdef _WIN32
    const std::string folder = executableFolder();
    return fs::path(std::u8string(folder.begin(), folder.end()));
#else
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
#endif
}

constexpr const char* kUserGuide = "user-guide.html";

// A path as the UTF-8 the rest of the program holds (on Windows, string() would give the
// system's code page).
std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

std::string findUserGuide() {
    std::vector<fs::path> candidates;
#ifdef _WIN32
    // Windows installs keep the documents in "docs" beside the .exe.
    if (!programFolder().empty()) candidates.push_back(programFolder() / "docs" / kUserGuide);
#endif
#ifdef LUMI_INSTALL_DOC_DIR
    const fs::path installed(LUMI_INSTALL_DOC_DIR);
    const fs::path here = programFolder();
    if (installed.is_absolute()) {
        candidates.push_back(installed / kUserGuide);
    } else if (!here.empty()) {
        candidates.push_back(here / ".." / installed / kUserGuide);
    }
#endif
#ifdef LUMI_SOURCE_DOC_DIR
    candidates.push_back(fs::path(LUMI_SOURCE_DOC_DIR) / kUserGuide);
#endif
    std::error_code ec;
    for (const fs::path& guide : candidates) {
        if (fs::is_regular_file(guide, ec)) return utf8(fs::weakly_canonical(guide, ec));
    }
    return {};
}

std::string chooseDataDir(const std::string& given, std::string& said) {
    if (!given.empty()) return given;
    if (holdsData(".")) return {};
    const fs::path here = programFolder();
    std::vector<fs::path> candidates;
#ifdef _WIN32
    // Windows installs keep the data beside the .exe.
    if (!here.empty()) candidates.push_back(here);
#endif
    if (!here.empty()) candidates.push_back(here / ".." / "share" / "lumivex98");
#ifdef LUMI_SOURCE_DATA_DIR
    candidates.emplace_back(LUMI_SOURCE_DATA_DIR);
#endif
    for (const fs::path& folder : candidates) {
        if (!holdsData(folder)) continue;
        // A folder whose full name cannot be made (a rooted path on another drive) is used as
        // it was found.
        std::error_code ec;
        const fs::path full = fs::weakly_canonical(folder, ec);
        return utf8(ec ? folder : full);
    }
    said = "no palettes, images or translation tables found: only the built-in palettes are used "
           "(--data-dir DIR names a folder of them)";
    return {};
}

}  // namespace lv
