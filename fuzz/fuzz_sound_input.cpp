// The sound input as render and --audio-file read it, on any bytes: the file opened once,
// libsndfile or else FFmpeg's demuxers and decoders, the rate and channel checks, the frames
// counted as the render counts them, and the 44100 Hz stereo stream the runs record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "encode/sound_decoder.h"
#include "fuzz_input_file.h"
#include "platform/common/audio_file.h"
#include "platform/common/sound_input.h"

namespace {

// Enough decoded sound to reach every decoder's state; a hostile length gets no further.
constexpr int64_t kMostFrames = 1 << 16;

void readAll(lv::SoundDecoder& decoder) {
    const int64_t channels = decoder.channels();
    std::vector<float> chunk(static_cast<size_t>(4096 * channels));
    int64_t frames = 0;
    while (frames < kMostFrames) {
        const int64_t got = decoder.readFloat(chunk.data(), 4096);
        if (got < 0 && decoder.error().empty()) __builtin_trap();  // a failure always says why
        if (got <= 0) break;
        if (got > 4096) __builtin_trap();
        frames += got;
    }
}

}  // namespace

// libsndfile's Ogg Vorbis reader leaves the stream's vorbis_info allocated when a damaged header
// makes it give up; the leak is inside the library, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:vorbis_info_init\nleak:libvorbis.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (lv::setFallbackSoundDecoder(&lv::encode::openFfmpegSoundDecoder), true);
    (void)installed;
    const std::string path = lv::fuzz::writeInput("input.sound", data, size);
    std::string error;
    std::unique_ptr<lv::SoundDecoder> decoder = lv::openSoundDecoder(path, error);
    if (!decoder) {
        if (error.empty()) __builtin_trap();  // every refusal has its reason
        return 0;
    }
    if (decoder->rate() < lv::kLowestSoundRate || decoder->rate() > lv::kHighestSoundRate ||
        decoder->channels() < 1 || decoder->channels() > lv::kMostSoundChannels) {
        __builtin_trap();
    }
    readAll(*decoder);
    // What a run records from the file, a second of it.
    lv::AudioFileSource source;
    if (source.open(path, error)) {
        uint8_t recorded[2 * 4410];
        for (int i = 0; i < 10; ++i) source.readU8(recorded, 4410);
    }
    return 0;
}
