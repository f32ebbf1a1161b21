// A RIFF WAVE reader for where libsndfile is not there. Samples come out as libsndfile gives
// them, so that a file makes the same frames with either.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/common/sound_decoders.h"

namespace lv {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr const char* kNotWave = "it is not a WAVE file";

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

float floatAt(const uint8_t* p) {
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// One sample of `bytes` bytes as a 16-bit one: integers keep their top 16 bits (8-bit ones are
// unsigned), floats go through floatSampleToS16.
int16_t toS16(const uint8_t* p, uint32_t bytes, bool isFloat) {
    if (isFloat) return floatSampleToS16(floatAt(p));
    switch (bytes) {
        case 1: return static_cast<int16_t>((p[0] - 0x80) * 256);
        case 2: return static_cast<int16_t>(le16(p));
        case 3: return static_cast<int16_t>(le16(p + 1));
        default: return static_cast<int16_t>(le16(p + 2));
    }
}

// One sample as a float of full scale 1: integers divided by their full scale, a power of two,
// so that the result is the nearest float to the exact quotient, as libsndfile's is.
float toFloat(const uint8_t* p, uint32_t bytes, bool isFloat) {
    if (isFloat) return floatAt(p);
    switch (bytes) {
        case 1: return static_cast<float>(p[0] - 0x80) * (1.0f / 128.0f);
        case 2: return static_cast<float>(static_cast<int16_t>(le16(p))) * (1.0f / 32768.0f);
        case 3: {
            const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(le16(p + 1)) << 16 | uint32_t{p[0]} << 8) >> 8;
            return static_cast<float>(value) * (1.0f / 8388608.0f);
        }
        default: return static_cast<float>(static_cast<int32_t>(le32(p))) * (1.0f / 2147483648.0f);
    }
}

struct WavLayout {
    int32_t channels = 0;
    int32_t rate = 0;
    uint32_t sampleBytes = 0;
    bool isFloat = false;
    int64_t dataStart = 0;
    int64_t dataBytes = 0;
};

// The format chunk's fields; false with `error` set for a sample format we do not read.
bool readFormat(const uint8_t* fmt, uint32_t size, WavLayout& layout, std::string& error) {
    uint16_t tag = le16(fmt);
    if (tag == kFormatExtensible && size >= 26) tag = le16(fmt + 24);
    const uint16_t bits = le16(fmt + 14);
    layout.channels = le16(fmt + 2);
    layout.rate = static_cast<int32_t>(le32(fmt + 4));
    layout.sampleBytes = (bits + 7u) / 8u;
    layout.isFloat = tag == kFormatFloat;
    const bool integer = tag == kFormatPcm && layout.sampleBytes >= 1 && layout.sampleBytes <= 4;
    if (integer || (layout.isFloat && layout.sampleBytes == 4)) return true;
    error = "its WAVE sample format is not one this build reads";
    return false;
}

// Reads the chunks up to the data; false with `error` set when it is no WAVE file we read.
bool readLayout(const SoundFile& file, WavLayout& layout, std::string& error) {
    uint8_t header[12];
    if (file.readAt(header, 12, 0) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        error = kNotWave;
        return false;
    }
    bool haveFormat = false;
    int64_t at = 12;
    uint8_t chunk[8];
    while (file.readAt(chunk, 8, at) == 8) {
        at += 8;
        const uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && size <= 64) {
            uint8_t fmt[64];
            if (file.readAt(fmt, size, at) != size) break;
            if (!readFormat(fmt, size, layout, error)) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || layout.channels < 1 || layout.rate < 1) break;
            layout.dataStart = at;
            layout.dataBytes = std::min<int64_t>(size, file.size() - at);
            return true;
        }
        at += int64_t{size} + size % 2;
    }
    error = "it holds no sound";
    return false;
}

class WavDecoder : public SoundDecoder {
public:
    WavDecoder(std::shared_ptr<SoundFile> file, const WavLayout& layout)
        : file_(std::move(file)),
          layout_(layout),
          frameBytes_(layout.sampleBytes * static_cast<uint32_t>(layout.channels)),
          frames_(layout.dataBytes / frameBytes_),
          at_(layout.dataStart) {}

    int32_t rate() const override { return layout_.rate; }
    int32_t channels() const override { return layout_.channels; }
    int64_t frames() const override { return frames_; }
    int64_t readS16(int16_t* out, int64_t count) override {
        return readConverted(count, [&](size_t i, const uint8_t* p) { out[i] = toS16(p, layout_.sampleBytes, layout_.isFloat); });
    }
    int64_t readFloat(float* out, int64_t count) override {
        return readConverted(count, [&](size_t i, const uint8_t* p) { out[i] = toFloat(p, layout_.sampleBytes, layout_.isFloat); });
    }
    std::string error() const override { return error_; }

private:
    // Up to `count` whole frames, each sample handed to `put` with its place in the output.
    template <typename Put>
    int64_t readConverted(int64_t count, Put put) {
        const int64_t left = frames_ - read_;
        if (count > left) count = left;
        if (count <= 0) return 0;
        raw_.resize(static_cast<size_t>(count) * frameBytes_);
        const int64_t bytes = file_->readAt(raw_.data(), static_cast<int64_t>(raw_.size()), at_);
        if (bytes < 0) {
            error_ = "the file cannot be read further";
            return -1;
        }
        const int64_t got = bytes / frameBytes_;
        const size_t samples = static_cast<size_t>(got) * static_cast<size_t>(layout_.channels);
        for (size_t i = 0; i < samples; ++i) put(i, raw_.data() + i * layout_.sampleBytes);
        at_ += got * frameBytes_;
        read_ = got < count ? frames_ : read_ + got;
        return got;
    }

    std::shared_ptr<SoundFile> file_;
    WavLayout layout_;
    uint32_t frameBytes_;
    int64_t frames_;    // whole frames of the data that the file holds
    int64_t read_ = 0;  // frames read so far
    int64_t at_;        // where the next frame starts
    std::vector<uint8_t> raw_;
    std::string error_;
};

}  // namespace

std::unique_ptr<SoundDecoder> openWavSoundDecoder(const std::shared_ptr<SoundFile>& file, std::string& error) {
    WavLayout layout;
    if (!readLayout(*file, layout, error)) return nullptr;
    return std::make_unique<WavDecoder>(file, layout);
}

#ifdef LUMI_AUDIO_FILES_WAV_ONLY
// Without libsndfile, WAVE files are what is read; anything else is a format this build does
// not know.
std::unique_ptr<SoundDecoder> openBuiltInSoundDecoder(const std::shared_ptr<SoundFile>& file, std::string& error) {
    auto decoder = openWavSoundDecoder(file, error);
    if (decoder == nullptr && error == kNotWave) error.clear();
    return decoder;
}
#endif

}  // namespace lv
