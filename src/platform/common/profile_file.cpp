#include "platform/common/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

namespace lv {

namespace {

// A profile file larger than this is not read.
constexpr off_t kMaxProfileBytes = 1024 * 1024;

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

// A save that was cut short (the program killed between creating its temporary file and
// renaming it) leaves "<profile>.XXXXXX" behind. Each save removes such files of ours that
// are older than ten minutes; a save takes milliseconds, so none of them is still in use.
void removeStrayTemporaries(const std::string& folder, const std::string& base) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    const std::string prefix = base + ".";
    const time_t stale = time(nullptr) - 10 * 60;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat info {};
        if (fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_mtime < stale) {
            unlinkat(dirfd(dir), name.c_str(), 0);
        }
    }
    closedir(dir);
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

std::string defaultProfilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/lumivex98/lumivex98.ini";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/lumivex98/lumivex98.ini";
    return {};
}

bool replaceProfileFile(const std::string& path, const std::string& text, std::string* error) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (!makeFolders(folder, error)) return false;
    removeStrayTemporaries(folder, path.substr(slash == std::string::npos ? 0 : slash + 1));
    // The new profile goes to a temporary file beside the old one, reaches the disk, and
    // only then replaces it: a crash leaves either the old profile or the new one.
    std::string temporary = path + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        if (error != nullptr) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool written = writeAll(fd, text) && fsync(fd) == 0;
    int savedErrno = errno;
    if (close(fd) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        savedErrno = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        if (error != nullptr) *error = "cannot write " + path + ": " + std::strerror(savedErrno);
        return false;
    }
    int folderFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

}  // namespace lv
