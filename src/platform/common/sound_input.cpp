/*
 * Opens sound files as shared read-only handles and chooses a decoder for them. openSoundFile
 * accepts only regular files, so a SoundFile has a fixed size and readAt can read any offset again
 * and again. openSoundDecoder tries the built-in decoder first, then the opener given to
 * setFallbackSoundDecoder, and passes whichever one opens the file through checked for its rate
 * and channel limits. measureSound decodes a whole file in chunks to count the frames that can
 * really be read.
 */
#include "platform/common/sound_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>
#ifdef _WIN32
#include <filesystem>
#include <mutex>
#endif

#include "platform/common/sound_decoders.h"

namespace lv {

namespace {

// Tried only after the built-in decoder knows nothing of the file; null until
// setFallbackSoundDecoder sets it, and skipped while null.
SoundDecoderOpener gFallback = nullptr;

// The decoder when its sound can be read here, else null with `error` set.
std::unique_ptr<SoundDecoder> checked(std::unique_ptr<SoundDecoder> decoder, std::string& error) {
    const int32_t rate = decoder->rate();
    const int32_t channels = decoder->channels();
    // Tested before the range checks, so a decoder reporting a rate of 0 says "it holds no sound"
    // rather than being reported as below kLowestSoundRate.
    if (channels < 1 || rate <= 0 || decoder->frames() == 0) {
        error = "it holds no sound";
        return nullptr;
    }
    if (rate < kLowestSoundRate || rate > kHighestSoundRate) {
        error = "its sample rate of " + std::to_string(rate) + " Hz is outside what this program reads (" +
                std::to_string(kLowestSoundRate) + " to " + std::to_string(kHighestSoundRate) + " Hz)";
        return nullptr;
    }
    if (channels > kMostSoundChannels) {
        error = "it has " + std::to_string(channels) + " channels; this program reads up to " +
                std::to_string(kMostSoundChannels);
        return nullptr;
    }
    return decoder;
}

}  // namespace

int16_t floatSampleToS16(float value) {
    const float scaled = value * 32767.0f;
    // The negated test is also true for NaN, since every comparison with NaN is false. Example:
    // -1.0 scales to -32767 and passes; only values below about -1.00003 reach -32768.
    if (!(scaled > -32768.0f)) return -32768;  // NaN too
    if (scaled >= 32767.0f) return 32767;
    // lrintf rounds in the current mode, half to even by default: 0.5 scales to 16383.5 and gives
    // 16384.
    return static_cast<int16_t>(std::lrintf(scaled));
}

SoundFile::SoundFile(int fd, int64_t size, std::string name) : fd_(fd), size_(size), name_(std::move(name)) {}

SoundFile::~SoundFile() {
    close(fd_);
}

#ifdef _WIN32

// Windows' C library has no pread: a seek and a read under one lock for every file.
int64_t SoundFile::readAt(void* out, int64_t count, int64_t offset) const {
    // One lock for all files, because the seek and the read share each descriptor's position; two
    // threads reading one file could otherwise read at each other's offsets.
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    if (_lseeki64(fd_, offset, SEEK_SET) != offset) return -1;
    auto* bytes = static_cast<char*>(out);
    int64_t done = 0;
    while (done < count) {
        const int64_t left = count - done;
        // Each call is capped at 1 << 30 bytes so the count fits the unsigned that _read takes;
        // the loop gathers the rest, and end of file returns fewer than `count`.
        const int got = _read(fd_, bytes + done, static_cast<unsigned>(std::min<int64_t>(left, 1 << 30)));
        if (got < 0) return -1;
        if (got == 0) break;
        done += got;
    }
    return done;
}

// Names are UTF-8 inside the program and wide for Windows' C library; opening never waits.
std::shared_ptr<SoundFile> openSoundFile(const std::string& path, std::string& error) {
    const std::wstring wide = std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
    const int fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        const int code = errno;
        std::error_code ec;
        const bool folder = code == EACCES && std::filesystem::is_directory(wide, ec);  // Windows' answer for one
        error = code == ENOENT ? "there is no such file" : folder ? "it is a folder" : std::strerror(code);
        return nullptr;
    }
    struct _stati64 status {};
    if (_fstati64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        const bool folder = (status.st_mode & _S_IFMT) == _S_IFDIR;
        _close(fd);
        error = folder ? "it is a folder"
                       : "it is not a regular file (a pipe or a device, which can be read only once); "
                         "save the sound to a file first";
        return nullptr;
    }
    return std::make_shared<SoundFile>(fd, static_cast<int64_t>(status.st_size), path);
}

#else

int64_t SoundFile::readAt(void* out, int64_t count, int64_t offset) const {
    auto* bytes = static_cast<char*>(out);
    int64_t done = 0;
    while (done < count) {
        // pread leaves the file position alone, so readers sharing one SoundFile need no lock. The
        // loop retries on EINTR, continues after short reads, and returns fewer than `count` at
        // end of file.
        const ssize_t got = pread(fd_, bytes + done, static_cast<size_t>(count - done), offset + done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += got;
    }
    return done;
}

std::shared_ptr<SoundFile> openSoundFile(const std::string& path, std::string& error) {
    // Not blocking: opening a pipe for reading would otherwise wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        error = code == ENOENT ? "there is no such file" : std::strerror(code);
        return nullptr;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool folder = S_ISDIR(status.st_mode);
        close(fd);
        error = folder ? "it is a folder"
                       : "it is not a regular file (a pipe or a device, which can be read only once); "
                         "save the sound to a file first";
        return nullptr;
    }
    // The file is now known to be regular, so O_NONBLOCK is cleared and later reads are ordinary
    // blocking reads.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_shared<SoundFile>(fd, static_cast<int64_t>(status.st_size), path);
}

#endif

std::unique_ptr<SoundDecoder> openSoundDecoder(const std::shared_ptr<SoundFile>& file, std::string& error) {
    // An empty file stops here, so neither decoder sees it and the message is specific.
    if (file->size() == 0) {
        error = "the file is empty";
        return nullptr;
    }
    std::string builtInError;
    // A built-in decoder that opens the file is final: if checked then refuses it, the fallback is
    // not tried.
    if (auto decoder = openBuiltInSoundDecoder(file, builtInError)) return checked(std::move(decoder), error);
    if (gFallback != nullptr) {
        std::string fallbackError;
        if (auto decoder = gFallback(file, fallbackError)) return checked(std::move(decoder), error);
        // The fallback's own reason wins; otherwise the built-in one's, otherwise a general
        // message.
        if (!fallbackError.empty()) {
            error = fallbackError;
            return nullptr;
        }
    }
    error = builtInError.empty() ? "it is not in a sound format this program knows" : builtInError;
    return nullptr;
}

std::unique_ptr<SoundDecoder> openSoundDecoder(const std::string& path, std::string& error) {
    auto file = openSoundFile(path, error);
    return file ? openSoundDecoder(file, error) : nullptr;
}

void setFallbackSoundDecoder(SoundDecoderOpener opener) {
    gFallback = opener;
}

SoundLength measureSound(const std::shared_ptr<SoundFile>& file) {
    SoundLength length;
    auto decoder = openSoundDecoder(file, length.error);
    if (!decoder) {
        length.damaged = true;
        return length;
    }
    constexpr int64_t kChunk = 4096;
    // The buffer holds kChunk frames of interleaved samples, so 4096 floats per channel; 8192 for
    // stereo.
    std::vector<float> chunk(static_cast<size_t>(kChunk) * static_cast<size_t>(decoder->channels()));
    for (;;) {
        const int64_t got = decoder->readFloat(chunk.data(), kChunk);
        if (got == 0) break;
        // A failed read marks the sound damaged but keeps the frames counted before it in
        // `readable`.
        if (got < 0) {
            length.damaged = true;
            length.error = decoder->error();
            break;
        }
        length.readable += got;
    }
    return length;
}

}  // namespace lv
