#include <sndfile.h>

#include "platform/common/audio_file_decoder.h"

namespace lv {

namespace {

class SndfileDecoder : public AudioFileDecoder {
public:
    SndfileDecoder(SNDFILE* file, int32_t channels, int32_t rate) : file_(file) {
        channels_ = channels;
        rate_ = rate;
    }
    ~SndfileDecoder() override { sf_close(file_); }
    SndfileDecoder(const SndfileDecoder&) = delete;
    SndfileDecoder& operator=(const SndfileDecoder&) = delete;

    uint32_t read(int16_t* out, uint32_t frames) override {
        sf_count_t got = sf_readf_short(file_, out, frames);
        return got > 0 ? static_cast<uint32_t>(got) : 0;
    }

private:
    SNDFILE* file_;
};

}  // namespace

std::unique_ptr<AudioFileDecoder> openSndfileDecoder(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        error = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        error = "the file holds no sound";
        return nullptr;
    }
    return std::make_unique<SndfileDecoder>(file, info.channels, info.samplerate);
}

}  // namespace lv
