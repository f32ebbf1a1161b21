#pragma once
// The decoders behind AudioFileSource: each reads a sound file as signed 16-bit sample frames
// at the file's own rate, all its channels interleaved.
#include <cstdint>
#include <memory>
#include <string>

namespace lv {

class AudioFileDecoder {
public:
    virtual ~AudioFileDecoder() = default;
    // Up to `frames` sample frames of `channels()` samples each into `out`; the count read, 0
    // at the end of the file (or when it cannot be read further).
    virtual uint32_t read(int16_t* out, uint32_t frames) = 0;
    int32_t channels() const { return channels_; }
    int32_t rate() const { return rate_; }

protected:
    int32_t channels_ = 0;
    int32_t rate_ = 0;
};

// A floating-point sample (-1 to 1 full scale) as a 16-bit one: scaled by 32767, rounded to the
// nearest (half to even), clipped. Both decoders read float files with it.
int16_t floatSampleToS16(float value);

// Any format libsndfile understands (the desktop).
std::unique_ptr<AudioFileDecoder> openSndfileDecoder(const std::string& path, std::string& error);
// RIFF WAVE files of 8, 16, 24 or 32-bit integer or 32-bit float samples, converted to 16 bits
// as the libsndfile decoder gives them (the browser, where libsndfile is not there).
std::unique_ptr<AudioFileDecoder> openWavDecoder(const std::string& path, std::string& error);

}  // namespace lv
