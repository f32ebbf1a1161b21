#include "encode/file_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "encode/ffmpeg.h"
#include "encode/output_place.h"

namespace lv::encode {

namespace {

constexpr int kBufferBytes = 256 * 1024;

#ifdef _WIN32
// Windows' C library opens and removes wide names; ours are UTF-8.
std::wstring widePath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

// Windows' C library has no mkostemp: fresh endings are tried until a name is free.
int makeTemporary(std::string& pattern) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    const size_t ending = pattern.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (size_t i = ending; i < pattern.size(); ++i) pattern[i] = kLetters[random() % (sizeof kLetters - 1)];
        const int fd = _wopen(widePath(pattern).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                              _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void setMode(int, mode_t) {}  // Windows keeps no permission bits to copy
int syncFile(int fd) { return _commit(fd); }
int64_t fileSize(int fd) {
    struct _stati64 info {};
    return _fstati64(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}
int64_t seekFile(int fd, int64_t offset, int whence) { return _lseeki64(fd, offset, whence); }

// std::filesystem's rename replaces an existing target on Windows too, as rename() does on
// POSIX systems (Windows' own rename() refuses to).
bool replaceFile(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::rename(fs::path(std::u8string(from.begin(), from.end())), fs::path(std::u8string(to.begin(), to.end())), ec);
    if (ec) errno = ec.value();
    return !ec;
}
void removeFile(const std::string& path) { _wremove(widePath(path).c_str()); }
#else
int makeTemporary(std::string& pattern) { return mkostemp(pattern.data(), O_CLOEXEC); }
void setMode(int fd, mode_t mode) { fchmod(fd, mode); }
int syncFile(int fd) { return fsync(fd); }
int64_t fileSize(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}
int64_t seekFile(int fd, int64_t offset, int whence) { return lseek(fd, static_cast<off_t>(offset), whence); }
bool replaceFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }
void removeFile(const std::string& path) { std::remove(path.c_str()); }
#endif

}  // namespace

FileSink::~FileSink() {
    if (fd_ >= 0) discard();
}

bool FileSink::create(const std::string& output, const std::string& input, std::string& error) {
    refused_ = false;
    OutputPlace place;
    const PlaceCheck check = checkOutputPlace(output, input, place, error);
    if (check != PlaceCheck::Usable) {
        refused_ = check == PlaceCheck::Refused;
        return false;
    }
    // A hidden file beside the target, renamed over it once the video is whole: until then
    // the target stays as it was, and only this file of ours is ever removed.
    const std::filesystem::path target(place.target);
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    fd_ = makeTemporary(temporary);
    if (fd_ < 0) {
        error = "cannot write '" + output + "': " + std::strerror(errno);
        return false;
    }
    path_ = temporary;
    target_ = place.target;
    setMode(fd_, place.mode);
    failure_.clear();
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    io_ = buffer != nullptr ? avio_alloc_context(buffer, kBufferBytes, 1, this, nullptr,
                                                 &FileSink::writeCallback, &FileSink::seekCallback)
                            : nullptr;
    if (io_ == nullptr) {
        av_free(buffer);
        discard();
        error = "out of memory for the output buffer";
        return false;
    }
    return true;
}

int FileSink::writeCallback(void* opaque, uint8_t* data, int size) {
    auto* sink = static_cast<FileSink*>(opaque);
    int left = size;
    while (left > 0) {
        const ssize_t n = ::write(sink->fd_, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int code = n < 0 ? errno : ENOSPC;
            if (sink->failure_.empty()) sink->failure_ = std::strerror(code);
            return AVERROR(code);
        }
        data += n;
        left -= static_cast<int>(n);
    }
    return size;
}

int64_t FileSink::seekCallback(void* opaque, int64_t offset, int whence) {
    auto* sink = static_cast<FileSink*>(opaque);
    if (whence == AVSEEK_SIZE) {
        const int64_t size = fileSize(sink->fd_);
        return size >= 0 ? size : AVERROR(errno);
    }
    const int64_t at = seekFile(sink->fd_, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
}

void FileSink::freeIo() {
    if (io_ == nullptr) return;
    av_freep(&io_->buffer);
    avio_context_free(&io_);
}

bool FileSink::close() {
    if (fd_ < 0) return failure_.empty();
    if (io_ != nullptr) avio_flush(io_);
    const bool flushed = io_ == nullptr || io_->error >= 0;
    freeIo();
    const bool synced = !flushed || syncFile(fd_) == 0;
    if (!synced && failure_.empty()) failure_ = std::strerror(errno);
    const bool closed = ::close(fd_) == 0;
    if (!closed && failure_.empty()) failure_ = std::strerror(errno);
    fd_ = -1;
    if (!flushed && failure_.empty()) failure_ = "write error";
    if (!(flushed && synced && closed && failure_.empty())) return false;
    if (!replaceFile(path_, target_)) {
        failure_ = std::strerror(errno);
        return false;
    }
    path_.clear();  // now the target: discard() no longer removes it
    return true;
}

void FileSink::discard() {
    freeIo();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.empty()) removeFile(path_);
    path_.clear();
}

}  // namespace lv::encode
