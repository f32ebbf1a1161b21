// The render's sound track on hostile input: a WAV header with any channel count and rate,
// and any float samples (NaN, infinities, denormals, values near the float limit), through
// the converter's set-up and the AAC or Opus encoder into an in-memory Matroska file.
//
// Input: byte 0 chooses the encoder (bit 0) and whether the whole sound or only a part is
// encoded before the end (bit 1); bytes 1-2 the channel count; bytes 3-6 the rate; the rest
// are the samples' bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "encode/ffmpeg.h"
#include "encode/sound_track.h"
#include "fuzz_input_file.h"
#include "platform/common/sound_input.h"

namespace {

void put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// A float WAV as a file would hold it, with whatever channel count and rate were given.
std::string floatWav(uint16_t channels, uint32_t rate, const uint8_t* samples, size_t size) {
    std::string out = "RIFF";
    put(out, static_cast<uint32_t>(36 + size), 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 3, 2);
    put(out, channels, 2);
    put(out, rate, 4);
    put(out, rate * channels * 4u, 4);
    put(out, channels * 4u, 2);
    put(out, 32, 2);
    out += "data";
    put(out, static_cast<uint32_t>(size), 4);
    out.append(reinterpret_cast<const char*>(samples), size);
    return out;
}

void encode(const std::string& path, const char* encoder, bool whole) {
    lv::encode::SoundTrack track;
    std::string error;
    const std::shared_ptr<lv::SoundFile> file = lv::openSoundFile(path, error);
    if (!file) return;
    std::unique_ptr<lv::SoundDecoder> decoder = lv::openSoundDecoder(file, error);
    if (!decoder) return;
    track.openInput(std::move(decoder), lv::measureSound(file).readable);
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "matroska", nullptr) < 0) __builtin_trap();
    if (track.add(out, encoder, error) && avio_open_dyn_buf(&out->pb) >= 0) {
        if (avformat_write_header(out, nullptr) >= 0) {
            int result = track.encodeUntil(whole ? 1e12 : 0.01);
            if (result >= 0) result = track.finish();
            if (result >= 0) av_write_trailer(out);
        }
        uint8_t* bytes = nullptr;
        avio_close_dyn_buf(out->pb, &bytes);
        av_free(bytes);
        out->pb = nullptr;
    } else if (error.empty()) {
        __builtin_trap();  // every refusal says why
    }
    avformat_free_context(out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 7) return 0;
    const uint16_t channels = static_cast<uint16_t>(data[1] | data[2] << 8);
    uint32_t rate = 0;
    std::memcpy(&rate, data + 3, 4);
    const std::string wav = floatWav(channels, rate, data + 7, size - 7);
    const std::string path = lv::fuzz::writeInput(
        "input.wav", reinterpret_cast<const uint8_t*>(wav.data()), wav.size());
    encode(path, (data[0] & 1) != 0 ? "libopus" : "aac", (data[0] & 2) == 0);
    return 0;
}
