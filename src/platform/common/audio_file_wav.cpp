// A RIFF WAVE reader for where libsndfile is not there. Samples come out as the desktop's
// libsndfile decoder gives them, so that a file makes the same frames on both.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/common/audio_file_decoder.h"

namespace lv {

namespace {

// Format tags from the fmt chunk: integer PCM, IEEE float, and the extensible form whose real tag
// sits in its subformat.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// One sample of `bytes` bytes as a 16-bit one: integers keep their top 16 bits (8-bit ones are
// unsigned), floats go through floatSampleToS16.
int16_t toS16(const uint8_t* p, uint32_t bytes, bool isFloat) {
    if (isFloat) {
        float value;
        std::memcpy(&value, p, sizeof value);
        return floatSampleToS16(value);
    }
    switch (bytes) {
        // 8-bit samples are unsigned around 0x80: 0x80 gives 0, 0xFF gives 127 * 256 = 32512, and
        // 0x00 gives -32768.
        case 1: return static_cast<int16_t>((p[0] - 0x80) * 256);
        case 2: return static_cast<int16_t>(le16(p));
        // 24-bit samples keep the upper two of their three little-endian bytes, and 32-bit ones
        // (below) the upper two of four; the low bytes are dropped without rounding.
        case 3: return static_cast<int16_t>(le16(p + 1));
        default: return static_cast<int16_t>(le16(p + 2));
    }
}

struct WavLayout {
    int32_t channels = 0;
    int32_t rate = 0;
    uint32_t sampleBytes = 0;
    bool isFloat = false;
    long dataStart = 0;
    uint32_t dataBytes = 0;
};

// Reads the chunks up to the data; false with `error` set when it is no WAVE file we read.
bool readLayout(std::FILE* file, WavLayout& layout, std::string& error) {
    uint8_t header[12];
    if (std::fread(header, 1, 12, file) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        error = "not a WAVE file";
        return false;
    }
    bool haveFormat = false;
    uint8_t chunk[8];
    while (std::fread(chunk, 1, 8, file) == 8) {
        const uint32_t size = le32(chunk + 4);
        // A "fmt " chunk outside 16 to 64 bytes fails this test and is skipped below like an
        // unknown chunk, so the read always fits the 64-byte buffer.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && size <= 64) {
            uint8_t fmt[64];
            if (std::fread(fmt, 1, size, file) != size) break;
            uint16_t tag = le16(fmt);
            // In the extensible form the subformat's first two bytes, at offset 24, hold the PCM
            // or float tag.
            if (tag == kFormatExtensible && size >= 26) tag = le16(fmt + 24);
            const uint16_t bits = le16(fmt + 14);
            layout.channels = le16(fmt + 2);
            layout.rate = static_cast<int32_t>(le32(fmt + 4));
            // Bits round up to whole bytes: 12-bit samples take 2 bytes and 20-bit ones take 3.
            layout.sampleBytes = (bits + 7u) / 8u;
            layout.isFloat = tag == kFormatFloat;
            const bool integer = tag == kFormatPcm && layout.sampleBytes >= 1 && layout.sampleBytes <= 4;
            // Only PCM of 1 to 4 bytes or float of exactly 4 bytes gets past here; 64-bit float
            // ends the read with this error.
            if (!(integer || (layout.isFloat && layout.sampleBytes == 4))) {
                error = "the WAVE file's sample format is not one this build reads";
                return false;
            }
            haveFormat = true;
            // Chunks are padded to an even length, so an odd size leaves one pad byte to skip.
            if (size % 2 != 0) std::fseek(file, 1, SEEK_CUR);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk met before a usable fmt chunk ends the search.
            if (!haveFormat || layout.channels < 1 || layout.rate < 1) break;
            layout.dataStart = std::ftell(file);
            layout.dataBytes = size;
            return true;
        } else if (std::fseek(file, static_cast<long>(size + size % 2), SEEK_CUR) != 0) {
            break;
        }
    }
    error = "the file holds no sound";
    return false;
}

class WavDecoder : public AudioFileDecoder {
public:
    WavDecoder(std::FILE* file, const WavLayout& layout) : file_(file), layout_(layout) {
        channels_ = layout.channels;
        rate_ = layout.rate;
        frameBytes_ = layout.sampleBytes * static_cast<uint32_t>(layout.channels);
        // A trailing partial frame is never read: 2 channels of 3 bytes make 6-byte frames, so 100
        // data bytes give 16 frames with 4 bytes left over.
        framesLeft_ = layout.dataBytes / frameBytes_;
    }
    ~WavDecoder() override { std::fclose(file_); }
    WavDecoder(const WavDecoder&) = delete;
    WavDecoder& operator=(const WavDecoder&) = delete;

    uint32_t read(int16_t* out, uint32_t frames) override {
        // Reads stop at the end of the data chunk, so chunks after it are never taken as sound.
        if (frames > framesLeft_) frames = framesLeft_;
        raw_.resize(static_cast<size_t>(frames) * frameBytes_);
        const uint32_t got = static_cast<uint32_t>(std::fread(raw_.data(), frameBytes_, frames, file_));
        const uint32_t samples = got * static_cast<uint32_t>(channels_);
        for (uint32_t i = 0; i < samples; ++i) {
            out[i] = toS16(raw_.data() + static_cast<size_t>(i) * layout_.sampleBytes, layout_.sampleBytes,
                           layout_.isFloat);
        }
        // A short read means the file ended early or failed, and from then on the decoder reports
        // nothing more.
        framesLeft_ = got < frames ? 0 : framesLeft_ - got;
        return got;
    }

private:
    std::FILE* file_;
    WavLayout layout_;
    uint32_t frameBytes_ = 0;
    uint32_t framesLeft_ = 0;
    std::vector<uint8_t> raw_;
};

}  // namespace

int16_t floatSampleToS16(float value) {
    const float scaled = value * 32767.0f;
    // Written as a negated comparison so that NaN, for which every comparison is false, also lands
    // here.
    if (!(scaled > -32768.0f)) return -32768;  // NaN too
    if (scaled >= 32767.0f) return 32767;
    // lrintf rounds by the current rounding mode, half to even by default: 0.5 scales to 16383.5
    // and gives 16384, while 1.0 hits the clip above and gives 32767.
    return static_cast<int16_t>(std::lrintf(scaled));
}

std::unique_ptr<AudioFileDecoder> openWavDecoder(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open the file";
        return nullptr;
    }
    WavLayout layout;
    if (!readLayout(file, layout, error)) {
        std::fclose(file);
        return nullptr;
    }
    // The decoder takes the open file and closes it when destroyed.
    return std::make_unique<WavDecoder>(file, layout);
}

}  // namespace lv
