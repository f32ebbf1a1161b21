/*
 * Writes the muxer's output to a hidden temporary file beside the target and renames it over the
 * target only when every write, the flush, fsync and close succeeded. create() checks the place,
 * makes the file and wraps its descriptor in an AVIOContext whose write and seek callbacks go
 * straight to the descriptor; each successful create() is ended by close() or discard(). The first
 * failure reason, from the callbacks or from closing, is kept in failure_, and path_ stays set
 * until the rename, which is what lets discard() remove only our own file.
 */
#include "encode/file_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "encode/ffmpeg.h"
#include "encode/output_place.h"

namespace lv::encode {

namespace {
constexpr int kBufferBytes = 256 * 1024;
}

// Only a sink still open is discarded here; after close() the descriptor is -1, so a temporary
// left by a failed close() stays until discard() is called.
FileSink::~FileSink() {
    if (fd_ >= 0) discard();
}

bool FileSink::create(const std::string& output, const std::string& input, std::string& error) {
    refused_ = false;
    OutputPlace place;
    const PlaceCheck check = checkOutputPlace(output, input, place, error);
    if (check != PlaceCheck::Usable) {
        // A refused place and an unusable one both return false; refused_ tells the caller which.
        refused_ = check == PlaceCheck::Refused;
        return false;
    }
    // A hidden file beside the target, renamed over it once the video is whole: until then
    // the target stays as it was, and only this file of ours is ever removed.
    const std::filesystem::path target(place.target);
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkostemp replaces the six X's in place, so temporary then holds the real name; O_CLOEXEC
    // keeps the descriptor out of child processes.
    fd_ = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error = "cannot write '" + output + "': " + std::strerror(errno);
        return false;
    }
    path_ = temporary;
    target_ = place.target;
    fchmod(fd_, place.mode);
    failure_.clear();
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    // Write flag 1 and no read callback: the context only writes, and `this` comes back to the
    // static callbacks as opaque.
    io_ = buffer != nullptr ? avio_alloc_context(buffer, kBufferBytes, 1, this, nullptr,
                                                 &FileSink::writeCallback, &FileSink::seekCallback)
                            : nullptr;
    if (io_ == nullptr) {
        av_free(buffer);
        // The descriptor is open by now, so discard() closes it and removes the new temporary
        // file.
        discard();
        error = "out of memory for the output buffer";
        return false;
    }
    return true;
}

int FileSink::writeCallback(void* opaque, uint8_t* data, int size) {
    auto* sink = static_cast<FileSink*>(opaque);
    int left = size;
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped; an
    // interruption is retried.
    while (left > 0) {
        const ssize_t n = ::write(sink->fd_, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes would loop forever, so it is reported as a full device.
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
    // The muxer asks for the file size this way instead of seeking.
    if (whence == AVSEEK_SIZE) {
        struct stat info {};
        return fstat(sink->fd_, &info) == 0 ? static_cast<int64_t>(info.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is a flag for the muxer's own layer, not a whence value lseek knows, so it is
    // masked off.
    const off_t at = lseek(sink->fd_, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

void FileSink::freeIo() {
    if (io_ == nullptr) return;
    // The context does not free its buffer, and may have replaced the one given at create(), so
    // the buffer it holds now is freed first.
    av_freep(&io_->buffer);
    avio_context_free(&io_);
}

bool FileSink::close() {
    // Already closed: the result only repeats whether a failure was recorded.
    if (fd_ < 0) return failure_.empty();
    if (io_ != nullptr) avio_flush(io_);
    const bool flushed = io_ == nullptr || io_->error >= 0;
    freeIo();
    // No fsync after a failed flush; the file is known to be incomplete anyway.
    const bool synced = !flushed || fsync(fd_) == 0;
    if (!synced && failure_.empty()) failure_ = std::strerror(errno);
    const bool closed = ::close(fd_) == 0;
    if (!closed && failure_.empty()) failure_ = std::strerror(errno);
    fd_ = -1;
    if (!flushed && failure_.empty()) failure_ = "write error";
    // The temporary file is left in place, with path_ still set, so discard() can remove it.
    if (!(flushed && synced && closed && failure_.empty())) return false;
    if (std::rename(path_.c_str(), target_.c_str()) != 0) {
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
    if (!path_.empty()) std::remove(path_.c_str());
    path_.clear();
}

}  // namespace lv::encode
