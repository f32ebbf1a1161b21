/*
 * Turns a decoder's interleaved 16-bit frames into an endless stereo stream at kRate. Impl pulls
 * decoded chunks, keeps the two source frames around the output position and a 32-bit fraction
 * between them. produce() interpolates one output frame and moves the position on by the rate
 * ratio. open() builds a fresh Impl and primes both frames before installing it, so a failed open
 * leaves the source closed. readS16 fills silence while the source is closed, and readU8 converts
 * through readS16 in blocks.
 */
#include "platform/common/audio_file.h"

#include <vector>

#include "platform/common/sound_input.h"

namespace lv {

namespace {
// Source frames decoded per read; the chunk buffer holds this many frames of every channel.
constexpr uint32_t kChunkFrames = 4096;
}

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
        // Refill only when the chunk is used up; once the decoder has returned nothing, it is not
        // asked again.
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
        // A mono file repeats its one sample on both sides; with more than two channels only the
        // first two are used, and the channel stride skips the rest.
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
        // currentReal going false marks that the position has passed the file's last frame, which
        // is what ended() reports.
        followingReal = nextSourceFrame(following);
    }

    void produce(int16_t* out) {
        // At fraction 0 the output is the current frame exactly, so a file already at kRate comes
        // out bit for bit.
        if (fraction == 0) {
            out[0] = current[0];
            out[1] = current[1];
        } else {
            for (int c = 0; c < 2; ++c) {
                int64_t a = current[c];
                int64_t b = following[c];
                // Worked example: current 1000, following 2000, fraction 2^31 (one half) gives
                // 1000 + ((1000 * 2^31) >> 32) = 1500; the result lies between a and b, so it fits
                // 16 bits.
                out[c] = static_cast<int16_t>(a + (((b - a) * static_cast<int64_t>(fraction)) >> 32));
            }
        }
        fraction += step;
        // A step above one passes several source frames per output frame: an 88200 Hz file has
        // step 2^33, so two advances follow each output frame.
        while (fraction >= (uint64_t{1} << 32)) {
            fraction -= uint64_t{1} << 32;
            advance();
        }
    }
};

AudioFileSource::AudioFileSource() = default;
AudioFileSource::~AudioFileSource() = default;

bool AudioFileSource::open(const std::string& path, std::string& error) {
    // Closed first, so a failed open leaves no earlier file playing.
    impl_.reset();
    auto file = openSoundFile(path, error);
    return file && open(file, error);
}

bool AudioFileSource::open(const std::shared_ptr<SoundFile>& file, std::string& error) {
    impl_.reset();
    std::unique_ptr<SoundDecoder> decoder = openSoundDecoder(file, error);
    if (!decoder) return false;
    auto impl = std::make_unique<Impl>();
    impl->channels = decoder->channels();
    // Source frames per output frame in 32.32 fixed point: a 22050 Hz file gives (22050 << 32) /
    // 44100 = 2^31, half a frame, so each source frame spans two output frames.
    impl->step = (static_cast<uint64_t>(decoder->rate()) << 32) / kRate;
    impl->chunk.resize(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(impl->channels));
    impl->decoder = std::move(decoder);
    // Priming both frames means an empty file sets currentReal false at once, so ended() is true
    // before any read.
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
    // 512 samples hold 256 stereo frames, hence blocks of at most 256.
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
