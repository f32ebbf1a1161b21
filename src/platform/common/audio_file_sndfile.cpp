/*
 * Adapts libsndfile to AudioFileDecoder. openSndfileDecoder opens the file, refuses one with no
 * channels or no rate, and notes whether its samples are floating point. The decoder then reads
 * interleaved frames either directly as shorts or as floats converted by floatSampleToS16. It owns
 * the SNDFILE handle and closes it when destroyed, which is why copying is deleted.
 */
#include <sndfile.h>

#include <vector>

#include "platform/common/audio_file_decoder.h"

namespace lv {

namespace {

class SndfileDecoder : public AudioFileDecoder {
public:
    SndfileDecoder(SNDFILE* file, int32_t channels, int32_t rate, bool isFloat) : file_(file), isFloat_(isFloat) {
        channels_ = channels;
        rate_ = rate;
    }
    ~SndfileDecoder() override { sf_close(file_); }
    SndfileDecoder(const SndfileDecoder&) = delete;
    SndfileDecoder& operator=(const SndfileDecoder&) = delete;

    // Floating-point samples (float and double WAV, AIFF...) are read as floats and scaled here:
    // libsndfile's own reading into 16 bits leaves them unscaled, so that their -1..1 come out
    // as -1, 0 or 1, silence.
    uint32_t read(int16_t* out, uint32_t frames) override {
        if (!isFloat_) {
            sf_count_t got = sf_readf_short(file_, out, frames);
            // A zero or negative count from libsndfile becomes 0, which callers take as the end of
            // the file.
            return got > 0 ? static_cast<uint32_t>(got) : 0;
        }
        // Resized to each request's frames times channels; the buffer is kept for later reads.
        floats_.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels_));
        sf_count_t got = sf_readf_float(file_, floats_.data(), frames);
        if (got <= 0) return 0;
        const size_t count = static_cast<size_t>(got) * static_cast<size_t>(channels_);
        for (size_t i = 0; i < count; ++i) out[i] = floatSampleToS16(floats_[i]);
        return static_cast<uint32_t>(got);
    }

private:
    SNDFILE* file_;
    bool isFloat_;
    std::vector<float> floats_;
};

}  // namespace

std::unique_ptr<AudioFileDecoder> openSndfileDecoder(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        // With a null handle sf_strerror gives the message of the open that just failed.
        error = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        error = "the file holds no sound";
        return nullptr;
    }
    const int32_t samples = info.format & SF_FORMAT_SUBMASK;
    const bool isFloat = samples == SF_FORMAT_FLOAT || samples == SF_FORMAT_DOUBLE;
    return std::make_unique<SndfileDecoder>(file, info.channels, info.samplerate, isFloat);
}

}  // namespace lv
