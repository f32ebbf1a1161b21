#include "platform/cd/image_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/cd/cue_sheet.h"

namespace lv {

namespace {

constexpr const char* kDriverSheetName = "image.cue";
constexpr const char* kDriverDataName = "image.bin";  // the driver reads <sheet stem>.bin

#ifdef _WIN32
std::filesystem::path fromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Opens `path` for reading; -1 unless it is a regular file. `size` receives its size. Windows
// opens without waiting, and while the file is open its name cannot be removed or replaced.
int openRegularFile(const std::string& path, uint64_t& size, bool& notRegular) {
    notRegular = false;
    const int fd = _wopen(fromUtf8(path).wstring().c_str(), _O_RDONLY | _O_BINARY);
    if (fd < 0) return -1;
    struct _stati64 st {};
    if (_fstati64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
        notRegular = true;
        _close(fd);
        return -1;
    }
    size = static_cast<uint64_t>(st.st_size);
    return fd;
}
#else
// Opens `path` for reading without waiting on a FIFO or taking a terminal; -1 unless it is a
// regular file. `size` receives its size.
int openRegularFile(const std::string& path, uint64_t& size, bool& notRegular) {
    notRegular = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        notRegular = true;
        ::close(fd);
        return -1;
    }
    size = static_cast<uint64_t>(st.st_size);
    return fd;
}
#endif

// Reads up to `limit` + 1 bytes, so a longer file shows as longer than the limit.
bool readAll(int fd, size_t limit, std::string& text) {
    text.clear();
    char buffer[4096];
    while (text.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

bool writeWhole(const std::string& path, const std::string& text) {
#ifdef _WIN32
    const int fd = _wopen(fromUtf8(path).wstring().c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
#endif
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0 && done == text.size();
}

// The sheet the driver is given: only what the check accepted, naming the staged data file.
std::string driverSheetText(const CueSheet& sheet) {
    std::string text = std::string("FILE \"") + kDriverDataName + "\" BINARY\n";
    for (const CueTrack& t : sheet.tracks) {
        char line[96];
        std::snprintf(line, sizeof line, "TRACK %02d %s\nINDEX 01 %02u:%02u:%02u\n", t.number,
                      t.mode.c_str(), t.startSector / 75 / 60, t.startSector / 75 % 60,
                      t.startSector % 75);
        text += line;
    }
    return text;
}

}  // namespace

bool CheckedImage::open(const std::string& cuePath, std::string& detail) {
    close();
    uint64_t bytes = 0;
    bool notRegular = false;
    const int cueFd = openRegularFile(cuePath, bytes, notRegular);
    if (cueFd < 0) {
        detail = notRegular ? "the sheet is not a regular file" : "cannot read the sheet";
        return false;
    }
    std::string text;
    const bool read = readAll(cueFd, kCueMaxTextBytes, text);
    ::close(cueFd);
    if (!read) {
        detail = "cannot read the sheet";
        return false;
    }
    if (text.size() > kCueMaxTextBytes) {
        detail = "the sheet is too long";
        return false;
    }
    const std::string dataName = cueDataFileName(text);
    uint64_t dataBytes = 0;
    if (!dataName.empty()) {
        const std::string dataPath =
            (std::filesystem::path(cuePath).parent_path() / dataName).string();
        dataPath_ = dataPath;
        dataFd_ = openRegularFile(dataPath, dataBytes, notRegular);
        if (dataFd_ < 0) {
            detail = "the data file '" + dataName +
                     (notRegular ? "' is not a regular file" : "' cannot be read");
            return false;
        }
    }
    CueSheet sheet;
    if (!parseCueSheet(text, dataBytes, sheet, detail) || !stage(driverSheetText(sheet), detail)) {
        close();
        return false;
    }
    tracks_ = sheet.tracks.size();
    sectors_ = sheet.dataSectors;
    return true;
}

#ifdef _WIN32
// Windows: the private folder gets a hard link to the checked data file, made while that file
// is held open, when its name can be neither removed nor replaced; across volumes, a copy.
bool CheckedImage::stageData(std::string& detail) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path temporary = fs::temp_directory_path(ec);
    std::random_device random;
    for (int attempt = 0; attempt < 100 && !ec && folder_.empty(); ++attempt) {
        const fs::path candidate = temporary / ("lumivex98-image-" + std::to_string(random()));
        if (fs::create_directory(candidate, ec)) {
            const std::u8string text = candidate.u8string();
            folder_.assign(text.begin(), text.end());
        }
    }
    if (folder_.empty()) {
        detail = "cannot make a private folder for the image";
        return false;
    }
    const fs::path data = fromUtf8(folder_) / kDriverDataName;
    fs::create_hard_link(fromUtf8(dataPath_), data, ec);
    if (ec) fs::copy_file(fromUtf8(dataPath_), data, ec);
    if (ec) {
        detail = "cannot hand the checked data file to the image driver";
        return false;
    }
    return true;
}
#else
bool CheckedImage::stageData(std::string& detail) {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "lumivex98-image-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        detail = "cannot make a private folder for the image";
        return false;
    }
    folder_ = pattern;
    // The data file is reached through this process's own descriptor: the same file, even
    // when the name in the sheet's folder has been replaced since.
    const std::string descriptor = "/proc/self/fd/" + std::to_string(dataFd_);
    struct stat checked {}, reached {};
    const std::string data = folder_ + "/" + kDriverDataName;
    if (::fstat(dataFd_, &checked) != 0 || ::symlink(descriptor.c_str(), data.c_str()) != 0 ||
        ::stat(data.c_str(), &reached) != 0 || reached.st_dev != checked.st_dev ||
        reached.st_ino != checked.st_ino) {
        detail = "cannot hand the checked data file to the image driver";
        return false;
    }
    return true;
}
#endif

bool CheckedImage::stage(const std::string& sheetText, std::string& detail) {
    if (!stageData(detail)) return false;
    driverSheet_ = folder_ + "/" + kDriverSheetName;
    if (!writeWhole(driverSheet_, sheetText)) {
        detail = "cannot write the image's sheet";
        return false;
    }
    return true;
}

void CheckedImage::close() {
    // The data file first: Windows removes no name of a file that is open.
    if (dataFd_ >= 0) ::close(dataFd_);
    dataFd_ = -1;
    if (!folder_.empty()) {
#ifdef _WIN32
        std::error_code ec;
        std::filesystem::remove_all(fromUtf8(folder_), ec);
#else
        ::unlink((folder_ + "/" + kDriverSheetName).c_str());
        ::unlink((folder_ + "/" + kDriverDataName).c_str());
        ::rmdir(folder_.c_str());
#endif
        folder_.clear();
    }
    driverSheet_.clear();
    dataPath_.clear();
    tracks_ = 0;
    sectors_ = 0;
}

}  // namespace lv
