// libsndfile as the sound input's first decoder: every format it knows, read through the one
// file that was opened and checked.
#include <sndfile.h>

#include <vector>

#include "platform/common/sound_decoders.h"

namespace lv {

namespace {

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


}  // namespace

std::unique_ptr<SoundDecoder> openBuiltInSoundDecoder(const std::shared_ptr<SoundFile>& file, std::string&) {
    auto decoder = std::make_unique<SndfileDecoder>(file);
    if (!decoder->isOpen()) return nullptr;
    return decoder;
}

}  // namespace lv
