#pragma once
// The sound stream: the input file read at its own rate, converted to what the encoder takes
// (stereo, its sample format and rate) and encoded in frames of the encoder's size. Buffers
// are allocated when the stream opens.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/common/sound_input.h"

struct AVAudioFifo;
struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

namespace lv::encode {

class SoundTrack {
public:
    SoundTrack() = default;
    ~SoundTrack();
    SoundTrack(const SoundTrack&) = delete;
    SoundTrack& operator=(const SoundTrack&) = delete;

    // Takes the input's decoder, at its start, and the sample frames of it to encode.
    void openInput(std::unique_ptr<SoundDecoder> decoder, int64_t frames);
    // Sample frames and rate of the input.
    int64_t inputFrames() const { return info_.frames; }
    int32_t inputRate() const { return info_.samplerate; }

    // Finds the encoder, opens it and adds its stream to `out`. False with a message.
    bool add(AVFormatContext* out, const char* encoderName, std::string& error);

    // True when add() failed because the input's channels or rate cannot be converted for
    // the encoder (the input is refused, not the machine at fault).
    bool refused() const { return refused_; }

    // Encodes the input up to `seconds` from its start (or its end, if sooner). 0 or a
    // negative error code; when the input could not be read, readError() says why.
    int encodeUntil(double seconds);
    // Encodes what the converter still holds, and drains the encoder.
    int finish();
    // Why the input could not be read further, or empty. A file that ends early is no error.
    const std::string& readError() const { return readError_; }

private:
    static int frameSizeOf(const AVCodecContext* context);
    bool setUpConversion(int frameSize, std::string& error);
    bool refuse(const std::string& reason, std::string& error);
    int readChunk(int64_t frames);
    int encodeQueued(bool flushing);

    struct InputInfo {
        int64_t frames = 0;
        int32_t samplerate = 0;
        int32_t channels = 0;
    };
    std::unique_ptr<SoundDecoder> decoder_;
    InputInfo info_;
    std::string readError_;
    int64_t framesRead_ = 0;
    std::unique_ptr<float[]> input_;  // one chunk of interleaved input samples
    uint8_t** converted_ = nullptr;   // planes of the converter's output for one chunk
    int convertedCapacity_ = 0;

    AVFormatContext* out_ = nullptr;
    AVCodecContext* context_ = nullptr;
    AVStream* stream_ = nullptr;
    SwrContext* converter_ = nullptr;
    AVAudioFifo* queue_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int64_t samplesSent_ = 0;
    bool refused_ = false;
};

}  // namespace lv::encode
