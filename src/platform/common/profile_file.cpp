#include "platform/common/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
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
    // The new profile goes to a temporary file in the profile's folder, reaches the disk, and
    // only then replaces the old one: a crash leaves either the old profile or the new one.
    // The file has no name until it is whole, so a killed save leaves nothing behind.
    std::string temporary;
    const int fd = createTemporary(folder, path, temporary);
    if (fd < 0) {
        if (error != nullptr) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool written = writeAll(fd, text) && fsync(fd) == 0;
    int savedErrno = errno;
    if (written && temporary.empty() && !nameTemporary(fd, path, temporary)) {
        written = false;
        savedErrno = errno;
    }
    if (close(fd) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        savedErrno = errno;
    }
    if (!written) {
        if (!temporary.empty()) unlink(temporary.c_str());  // ours: made by this save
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
