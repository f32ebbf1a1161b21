#include "platform/common/audio_file.h"

#include <algorithm>
#include <vector>

#include "platform/common/sound_input.h"
#ifdef LUMI_AUDIO_FILES_WAV_ONLY
#include "platform/common/audio_file_decoder.h"
#endif

namespace lv {

namespace {
constexpr uint32_t kChunkFrames = 4096;

#ifdef LUMI_AUDIO_FILES_WAV_ONLY
// Our WAV reader as the sound input's decoder, for the build without libsndfile.
class WavSoundDecoder : public SoundDecoder {
public:
    explicit WavSoundDecoder(std::unique_ptr<AudioFileDecoder> wav) : wav_(std::move(wav)) {}
    int32_t rate() const override { return wav_->rate(); }
    int32_t channels() const override { return wav_->channels(); }
    int64_t frames() const override { return -1; }
    int64_t readFloat(float* out, int64_t count) override {
        int16_t samples[512];
        const int64_t step = 512 / wav_->channels();
        int64_t done = 0;
        while (done < count) {
            const uint32_t got = wav_->read(samples, static_cast<uint32_t>(std::min(step, count - done)));
            if (got == 0) break;
            for (uint32_t i = 0; i < got * static_cast<uint32_t>(wav_->channels()); ++i)
                out[done * wav_->channels() + i] = samples[i] / 32768.0F;
            done += got;
        }
        return done;
    }
    int64_t readS16(int16_t* out, int64_t count) override {
        return wav_->read(out, static_cast<uint32_t>(count));
    }
    std::string error() const override { return {}; }

private:
    std::unique_ptr<AudioFileDecoder> wav_;
};
#endif

}  // namespace

struct AudioFileSource::Impl {
    std::unique_ptr<SoundDecoder> decoder;
    int32_t channels = 0;
    uint64_t step = uint64_t{1} << 32;  // source frames per output frame, 32.32 fixed point
    std::vector<int16_t> chunk;         // decoded frames, all channels
    uint32_t chunkFrames = 0;
    uint32_t chunkPos = 0;
    bool fileEnded = false;    // the decoder has nothing more
    int16_t current[2] = {0, 0};  // the source frame at the position
    int16_t following[2] = {0, 0};
    bool currentReal = false;  // `current` came from the file
    bool followingReal = false;
    uint64_t fraction = 0;     // position between current and following, 0.32 fixed point

    // The next frame of the file as a stereo pair; false (and silence) after its end.
    bool nextSourceFrame(int16_t* pair) {
        if (chunkPos == chunkFrames && !fileEnded) {
            // A read error ends the sound as its end does: silence follows.
            const int64_t got = decoder->readS16(chunk.data(), kChunkFrames);
            chunkFrames = got > 0 ? static_cast<uint32_t>(got) : 0;
            chunkPos = 0;
            if (chunkFrames == 0) fileEnded = true;
        }
        if (chunkPos == chunkFrames) {
            pair[0] = pair[1] = 0;
            return false;
        }
        const int16_t* frame = chunk.data() + static_cast<size_t>(chunkPos) * channels;
        ++chunkPos;
        pair[0] = frame[0];
        pair[1] = channels > 1 ? frame[1] : frame[0];
        return true;
    }

    void advance() {
        current[0] = following[0];
        current[1] = following[1];
        currentReal = followingReal;
        followingReal = nextSourceFrame(following);
    }

    void produce(int16_t* out) {
        if (fraction == 0) {
            out[0] = current[0];
            out[1] = current[1];
        } else {
            for (int c = 0; c < 2; ++c) {
                int64_t a = current[c];
                int64_t b = following[c];
                out[c] = static_cast<int16_t>(a + (((b - a) * static_cast<int64_t>(fraction)) >> 32));
            }
        }
        fraction += step;
        while (fraction >= (uint64_t{1} << 32)) {
            fraction -= uint64_t{1} << 32;
            advance();
        }
    }
};

AudioFileSource::AudioFileSource() = default;
AudioFileSource::~AudioFileSource() = default;

bool AudioFileSource::open(const std::string& path, std::string& error) {
    impl_.reset();
#ifdef LUMI_AUDIO_FILES_WAV_ONLY
    // The browser's build has no libsndfile: our own WAV reader, behind the same decoder.
    std::unique_ptr<AudioFileDecoder> wav = openWavDecoder(path, error);
    return wav != nullptr && open(std::make_unique<WavSoundDecoder>(std::move(wav)));
#else
    auto file = openSoundFile(path, error);
    return file && open(file, error);
#endif
}

#ifndef LUMI_AUDIO_FILES_WAV_ONLY
bool AudioFileSource::open(const std::shared_ptr<SoundFile>& file, std::string& error) {
    impl_.reset();
    std::unique_ptr<SoundDecoder> decoder = openSoundDecoder(file, error);
    return decoder != nullptr && open(std::move(decoder));
}
#endif

bool AudioFileSource::open(std::unique_ptr<SoundDecoder> decoder) {
    auto impl = std::make_unique<Impl>();
    impl->channels = decoder->channels();
    impl->step = (static_cast<uint64_t>(decoder->rate()) << 32) / kRate;
    impl->chunk.resize(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(impl->channels));
    impl->decoder = std::move(decoder);
    impl->currentReal = impl->nextSourceFrame(impl->current);
    impl->followingReal = impl->nextSourceFrame(impl->following);
    impl_ = std::move(impl);
    return true;
}

bool AudioFileSource::isOpen() const { return impl_ != nullptr; }

void AudioFileSource::readS16(int16_t* out, uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i, out += 2) {
        if (impl_ == nullptr) {
            out[0] = out[1] = 0;
        } else {
            impl_->produce(out);
        }
    }
}

void AudioFileSource::readU8(uint8_t* out, uint32_t frames) {
    int16_t pairs[512];
    while (frames > 0) {
        uint32_t n = frames < 256 ? frames : 256;
        readS16(pairs, n);
        for (uint32_t i = 0; i < 2 * n; ++i) out[i] = toU8(pairs[i]);
        out += 2 * n;
        frames -= n;
    }
}

bool AudioFileSource::ended() const { return impl_ == nullptr || !impl_->currentReal; }

}  // namespace lv
