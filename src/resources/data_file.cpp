#include "resources/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lv {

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

}  // namespace lv
