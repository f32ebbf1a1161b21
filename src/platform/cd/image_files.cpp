#include "platform/cd/image_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/cd/cue_sheet.h"

namespace lv {

namespace {

constexpr const char* kDriverSheetName = "image.cue";
constexpr const char* kDriverDataName = "image.bin";  // the driver reads <sheet stem>.bin

// Opens `path` for reading without waiting on a FIFO or taking a terminal; -1 unless it is a
// regular file. `st` receives its status.
int openRegularFile(const std::string& path, struct stat& st, bool& notRegular) {
    notRegular = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        notRegular = true;
        ::close(fd);
        return -1;
    }
    return fd;
}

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
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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
    struct stat st {};
    bool notRegular = false;
    const int cueFd = openRegularFile(cuePath, st, notRegular);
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
        dataFd_ = openRegularFile(dataPath, st, notRegular);
        if (dataFd_ < 0) {
            detail = "the data file '" + dataName +
                     (notRegular ? "' is not a regular file" : "' cannot be read");
            return false;
        }
        dataBytes = static_cast<uint64_t>(st.st_size);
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

bool CheckedImage::stage(const std::string& sheetText, std::string& detail) {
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
    driverSheet_ = folder_ + "/" + kDriverSheetName;
    if (!writeWhole(driverSheet_, sheetText)) {
        detail = "cannot write the image's sheet";
        return false;
    }
    return true;
}

void CheckedImage::close() {
    if (!folder_.empty()) {
        ::unlink((folder_ + "/" + kDriverSheetName).c_str());
        ::unlink((folder_ + "/" + kDriverDataName).c_str());
        ::rmdir(folder_.c_str());
        folder_.clear();
    }
    driverSheet_.clear();
    if (dataFd_ >= 0) ::close(dataFd_);
    dataFd_ = -1;
    tracks_ = 0;
    sectors_ = 0;
}

}  // namespace lv
