#include "resources/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#ifdef _WIN32
#include <filesystem>
#endif

namespace lv {

#ifdef _WIN32

// Windows: names are UTF-8 inside the program and wide for the C library. Opening never waits
// there; a device name (NUL, CON) is refused by its type.
std::FILE* openDataFile(const std::string& name, const char* mode, std::string& why,
                        uint64_t* bytes) {
    const std::wstring wide = std::filesystem::path(std::u8string(name.begin(), name.end())).wstring();
    const int fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        why = std::string("cannot open it: ") + std::strerror(errno);
        return nullptr;
    }
    struct _stati64 info {};
    if (_fstati64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        why = (info.st_mode & _S_IFMT) == _S_IFDIR ? "a folder, not a file" : "not a regular file";
        _close(fd);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, mode);
    if (file == nullptr) {
        why = std::string("cannot open it: ") + std::strerror(errno);
        _close(fd);
        return nullptr;
    }
    if (bytes != nullptr) *bytes = static_cast<uint64_t>(info.st_size);
    return file;
}

#else

std::FILE* openDataFile(const std::string& name, const char* mode, std::string& why,
                        uint64_t* bytes) {
    // Without waiting: opening a FIFO for reading would wait for a writer.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        why = std::string("cannot open it: ") + std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = S_ISFIFO(info.st_mode) ? "a FIFO, not a file"
              : S_ISDIR(info.st_mode) ? "a folder, not a file"
                                      : "not a regular file";
        ::close(fd);
        return nullptr;
    }
    // A regular file never blocks; reads go on as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, mode);
    if (file == nullptr) {
        why = std::string("cannot open it: ") + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    if (bytes != nullptr) *bytes = static_cast<uint64_t>(info.st_size);
    return file;
}

#endif

}  // namespace lv
