#include "platform/common/sound_input.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/common/audio_file_decoder.h"

namespace lv {

namespace {

SoundDecoderOpener gFallback = nullptr;

// libsndfile reading the shared file through a place of its own. A failed read looks like
// the end to libsndfile; the flag keeps it apart.
struct FilePlace {
    std::shared_ptr<SoundFile> file;
    sf_count_t position = 0;
    bool readFailed = false;
};

sf_count_t placeLength(void* user) {
    return static_cast<FilePlace*>(user)->file->size();
}

sf_count_t placeSeek(sf_count_t offset, int whence, void* user) {
    auto* place = static_cast<FilePlace*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = place->position;
    if (whence == SEEK_END) base = place->file->size();
    if (offset < 0 && base + offset < 0) return -1;
    if (offset > 0 && base > INT64_MAX - offset) return -1;
    place->position = base + offset;
    return place->position;
}

sf_count_t placeRead(void* out, sf_count_t count, void* user) {
    auto* place = static_cast<FilePlace*>(user);
    const int64_t got = place->file->readAt(out, count, place->position);
    if (got < 0) {
        place->readFailed = true;
        return 0;
    }
    place->position += got;
    return got;
}

sf_count_t placeWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t placeTell(void* user) {
    return static_cast<FilePlace*>(user)->position;
}

class SndfileDecoder : public SoundDecoder {
public:
    // Opens libsndfile on the file; isOpen() tells whether it knew the format.
    explicit SndfileDecoder(const std::shared_ptr<SoundFile>& file) {
        place_.file = file;
        SF_VIRTUAL_IO io{placeLength, placeSeek, placeRead, placeWrite, placeTell};
        sound_ = sf_open_virtual(&io, SFM_READ, &info_, &place_);
    }
    ~SndfileDecoder() override {
        if (sound_ != nullptr) sf_close(sound_);
    }
    bool isOpen() const { return sound_ != nullptr; }

    int32_t rate() const override { return info_.samplerate; }
    int32_t channels() const override { return info_.channels; }
    int64_t frames() const override {
        // A stream whose length is not in its header is announced as SF_COUNT_MAX.
        return info_.frames >= 0 && info_.frames != SF_COUNT_MAX ? info_.frames : -1;
    }
    int64_t readFloat(float* out, int64_t count) override {
        return finish(sf_readf_float(sound_, out, count));
    }
    // Floating-point samples (float and double WAV, AIFF...) are read as floats and scaled here:
    // libsndfile's own reading into 16 bits leaves them unscaled, so that their -1..1 come out
    // as -1, 0 or 1, silence.
    int64_t readS16(int16_t* out, int64_t count) override {
        const int subtype = info_.format & SF_FORMAT_SUBMASK;
        if (subtype != SF_FORMAT_FLOAT && subtype != SF_FORMAT_DOUBLE) {
            return finish(sf_readf_short(sound_, out, count));
        }
        floats_.resize(static_cast<size_t>(count) * static_cast<size_t>(info_.channels));
        const int64_t got = finish(sf_readf_float(sound_, floats_.data(), count));
        for (int64_t i = 0; i < got * info_.channels; ++i) out[i] = floatSampleToS16(floats_[static_cast<size_t>(i)]);
        return got;
    }
    std::string error() const override { return error_; }

private:
    int64_t finish(sf_count_t got) {
        if (got > 0) return got;
        if (place_.readFailed) {
            error_ = "the file cannot be read further";
            return -1;
        }
        if (sf_error(sound_) != SF_ERR_NO_ERROR) {
            error_ = sf_strerror(sound_);
            return -1;
        }
        return 0;
    }

    FilePlace place_;
    SF_INFO info_{};
    SNDFILE* sound_ = nullptr;
    std::string error_;
    std::vector<float> floats_;  // float samples on their way to 16 bits
};

// The decoder when its sound can be read here, else null with `error` set.
std::unique_ptr<SoundDecoder> checked(std::unique_ptr<SoundDecoder> decoder, std::string& error) {
    const int32_t rate = decoder->rate();
    const int32_t channels = decoder->channels();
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

SoundFile::SoundFile(int fd, int64_t size, std::string name) : fd_(fd), size_(size), name_(std::move(name)) {}

SoundFile::~SoundFile() {
    close(fd_);
}

int64_t SoundFile::readAt(void* out, int64_t count, int64_t offset) const {
    auto* bytes = static_cast<char*>(out);
    int64_t done = 0;
    while (done < count) {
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
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_shared<SoundFile>(fd, static_cast<int64_t>(status.st_size), path);
}

std::unique_ptr<SoundDecoder> openSoundDecoder(const std::shared_ptr<SoundFile>& file, std::string& error) {
    if (file->size() == 0) {
        error = "the file is empty";
        return nullptr;
    }
    auto sndfile = std::make_unique<SndfileDecoder>(file);
    if (sndfile->isOpen()) return checked(std::move(sndfile), error);
    sndfile.reset();
    if (gFallback != nullptr) {
        std::string fallbackError;
        if (auto decoder = gFallback(file, fallbackError)) return checked(std::move(decoder), error);
        if (!fallbackError.empty()) {
            error = fallbackError;
            return nullptr;
        }
    }
    error = "it is not in a sound format this program knows";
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
    std::vector<float> chunk(static_cast<size_t>(kChunk) * static_cast<size_t>(decoder->channels()));
    for (;;) {
        const int64_t got = decoder->readFloat(chunk.data(), kChunk);
        if (got == 0) break;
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
