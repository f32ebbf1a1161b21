#include "shell/tips_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace lv {

namespace {

constexpr const char* kTipsName = "Tips.Txt";

bool isRegularFile(const char* name) {
    struct stat info {};
    return stat(name, &info) == 0 && S_ISREG(info.st_mode);
}

// The name under which the tips file is in the current folder: "Tips.Txt" itself when it
// is there, otherwise the first in byte order of the names that differ only in case.
std::string findTipsName() {
    std::vector<std::string> names;
    if (DIR* dir = opendir(".")) {
        while (dirent* entry = readdir(dir)) {
            if (strcasecmp(entry->d_name, kTipsName) == 0 && isRegularFile(entry->d_name))
                names.emplace_back(entry->d_name);
        }
        closedir(dir);
    }
    if (std::find(names.begin(), names.end(), kTipsName) != names.end()) return kTipsName;
    if (names.empty()) return {};
    return *std::min_element(names.begin(), names.end());
}

// A blank, a tab, a line feed (an empty line) or ';' (a comment) starts a line that is
// not a tip.
bool isTipLine(const char* line) {
    return line[0] != ' ' && line[0] != '\t' && line[0] != '\n' && line[0] != ';';
}

}  // namespace

TipsFile::~TipsFile() {
    if (file_ != nullptr) std::fclose(file_);
}

bool TipsFile::openInCurrentFolder() {
    std::string name = findTipsName();
    return !name.empty() && open(name);
}

bool TipsFile::open(const std::string& path) {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    // Opened without blocking and kept only when it is a regular file, so that a FIFO or a
    // device by that name cannot hold the menu up.
#ifdef _WIN32
    // The bytes as they are on disk (no CR LF translation); Windows has no FIFOs.
    int fd = ::open(path.c_str(), O_RDONLY | O_BINARY);
#else
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
#endif
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    file_ = fdopen(fd, "rb");
    if (file_ == nullptr) ::close(fd);
    return file_ != nullptr;
}

std::string TipsFile::timeStamp() const {
    struct stat info {};
    if (file_ == nullptr || fstat(fileno(file_), &info) != 0) return {};
    char text[64] = {};
#ifdef _WIN32
    if (ctime_s(text, sizeof text, &info.st_ctime) != 0) return {};
#else
    if (ctime_r(&info.st_ctime, text) == nullptr) return {};
#endif
    std::string stamp = text;
    while (!stamp.empty() && std::strchr(" \t\r\n\v\f", stamp.back()) != nullptr) stamp.pop_back();
    return stamp;
}

bool TipsFile::seek(int64_t offset) {
    return file_ != nullptr && offset >= 0 &&
           fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
}

int64_t TipsFile::position() const {
    return file_ != nullptr ? static_cast<int64_t>(ftello(file_)) : -1;
}

TipsFile::Read TipsFile::nextTip(std::string& tip) {
    if (file_ == nullptr) return Read::NoTips;
    char line[kLineLimit + 1];
    // Reading reaches the end at most twice: once from where it started and once after
    // going back to the top. A second end without a tip means the file holds none.
    int32_t ends = 0;
    while (true) {
        if (std::fgets(line, sizeof(line), file_) != nullptr) {
            if (!isTipLine(line)) continue;
            tip = line;
            return Read::Tip;
        }
        if (++ends == 2) return Read::NoTips;
        std::clearerr(file_);
        if (fseeko(file_, 0, SEEK_SET) != 0) return Read::RewindFailed;
    }
}

}  // namespace lv
