#include "encode/file_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "encode/ffmpeg.h"

namespace lv::encode {

namespace {
constexpr int kBufferBytes = 256 * 1024;
}

FileSink::~FileSink() {
    if (fd_ >= 0) discard();
}

bool FileSink::create(const std::string& path, std::string& error) {
#ifdef _WIN32
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0666);  // bytes as written
#else
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
#endif
    if (fd_ < 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    // Absolute: the program may change its directory before the file is finished or removed.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    path_ = ec ? path : absolute.string();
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
        struct stat info {};
        return fstat(sink->fd_, &info) == 0 ? static_cast<int64_t>(info.st_size) : AVERROR(errno);
    }
    const off_t at = lseek(sink->fd_, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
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
    const bool closed = ::close(fd_) == 0;
    if (!closed && failure_.empty()) failure_ = std::strerror(errno);
    fd_ = -1;
    if (!flushed && failure_.empty()) failure_ = "write error";
    const bool ok = flushed && closed && failure_.empty();
    if (ok) path_.clear();  // kept: discard() no longer removes it
    return ok;
}

void FileSink::discard() {
    freeIo();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.empty()) std::remove(path_.c_str());
    path_.clear();
}

}  // namespace lv::encode
