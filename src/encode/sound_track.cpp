/*
 * Encodes the video's sound track. Decoded float frames are read in chunks of up to 4096, cleaned
 * for the encoder, converted by the resampler to the encoder's format and rate in stereo, and
 * collected in a FIFO. Whole encoder frames are taken from the FIFO, each stamped with the count
 * of samples sent before it. openInput() must come before add(), which opens the encoder and the
 * conversion; encodeUntil() then reads up to a time, and finish() drains the resampler, pads or
 * shortens the last frame and flushes the encoder.
 */
#include "encode/sound_track.h"

#include <algorithm>
#include <cmath>

#include "encode/ffmpeg.h"

namespace lv::encode {

namespace {

constexpr int kChunkFrames = 4096;

// What the converter is asked to take: more channels than it mixes, or rates so far from the
// encoder's that one chunk would not fit in memory, are refused before it is set up.
constexpr int kMostChannels = 64;  // the most the resampler mixes
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 768000;

// Samples as the encoders can take them: silence for what is not a number and for denormals,
// clipped at full scale otherwise. Float files may hold anything; an encoder fed NaN or
// values near the float limit can search for ever.
void makeEncodable(float* samples, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const float v = samples[i];
        // Every comparison with NaN is false, so the negated test catches it; infinity passes it
        // and is clipped to ±1 below.
        if (!(std::fabs(v) >= 1e-30f)) {
            samples[i] = 0.0f;  // NaN, zero and denormals
        } else if (v > 1.0f) {
            samples[i] = 1.0f;
        } else if (v < -1.0f) {
            samples[i] = -1.0f;
        }
    }
}

// The input's rate when the encoder takes it, else 48000 when it does, else its first rate.
int encoderRate(const AVCodec* codec, int inputRate) {
    // No list means the encoder takes any rate. With a list holding 48000 and 44100, an input of
    // 44100 gives 44100 and 22050 gives 48000; a list without 48000 gives its first rate.
    if (codec->supported_samplerates == nullptr) return inputRate;
    int fallback = codec->supported_samplerates[0];
    for (const int* rate = codec->supported_samplerates; *rate != 0; ++rate) {
        if (*rate == inputRate) return inputRate;
        if (*rate == 48000) fallback = 48000;
    }
    return fallback;
}

}  // namespace

SoundTrack::~SoundTrack() {
    // converted_ is an array of plane pointers whose samples share one allocation at [0], freed
    // before the array.
    if (converted_ != nullptr) av_freep(&converted_[0]);
    av_freep(&converted_);
    swr_free(&converter_);
    if (queue_ != nullptr) av_audio_fifo_free(queue_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&context_);
}

void SoundTrack::openInput(std::unique_ptr<SoundDecoder> decoder, int64_t frames) {
    info_.frames = frames;
    info_.samplerate = decoder->rate();
    info_.channels = decoder->channels();
    decoder_ = std::move(decoder);
    // One chunk of interleaved floats: kChunkFrames frames of every input channel.
    input_ = std::make_unique<float[]>(static_cast<size_t>(kChunkFrames) * info_.channels);
}

bool SoundTrack::add(AVFormatContext* out, const char* encoderName, std::string& error) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (codec == nullptr) {
        error = std::string("this FFmpeg has no '") + encoderName + "' audio encoder";
        return false;
    }
    out_ = out;
    stream_ = avformat_new_stream(out, nullptr);
    context_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (stream_ == nullptr || context_ == nullptr || packet_ == nullptr || frame_ == nullptr) {
        error = "out of memory for the sound stream";
        return false;
    }
    // Checked before any converter is set up; a refusal sets refused_ so the writer reports the
    // input as refused rather than the machine as failed.
    if (info_.channels > kMostChannels || info_.samplerate < kLowestRate ||
        info_.samplerate > kHighestRate) {
        return refuse(" (we convert up to " + std::to_string(kMostChannels) + " channels at " +
                          std::to_string(kLowestRate) + " to " + std::to_string(kHighestRate) +
                          " Hz)",
                      error);
    }
    AVCodecContext* c = context_;
    // The encoder's first listed sample format is taken, and the output is two channels whatever
    // the input has.
    c->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    c->sample_rate = encoderRate(codec, info_.samplerate);
    c->bit_rate = codec->id == AV_CODEC_ID_OPUS ? 128000 : 192000;
    av_channel_layout_default(&c->ch_layout, 2);
    // A time base of one over the rate makes pts a count of samples.
    c->time_base = AVRational{1, c->sample_rate};
    if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(c, codec, nullptr);
    if (result >= 0) result = avcodec_parameters_from_context(stream_->codecpar, c);
    if (result < 0) {
        error = std::string("cannot open the ") + codec->name + " encoder: " + errorText(result);
        return false;
    }
    stream_->time_base = c->time_base;

    if (!setUpConversion(frameSizeOf(c), error)) return false;
    return true;
}

int SoundTrack::frameSizeOf(const AVCodecContext* c) {
    return c->frame_size > 0 ? c->frame_size : 1024;
}

bool SoundTrack::refuse(const std::string& reason, std::string& error) {
    refused_ = true;
    error = "cannot convert its " + std::to_string(info_.channels) + " channels at " +
            std::to_string(info_.samplerate) + " Hz" + reason;
    return false;
}

// The converter from the input's channels and rate to the encoder's, and the buffers between
// them, each step checked before the next.
bool SoundTrack::setUpConversion(int frameSize, std::string& error) {
    AVCodecContext* c = context_;
    AVChannelLayout inputLayout{};
    av_channel_layout_default(&inputLayout, info_.channels);
    // The input side is interleaved float, as readFloat() delivers, with the default layout for
    // its channel count.
    int result = swr_alloc_set_opts2(&converter_, &c->ch_layout, c->sample_fmt, c->sample_rate,
                                     &inputLayout, AV_SAMPLE_FMT_FLT, info_.samplerate, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    if (result >= 0 && converter_ != nullptr) result = swr_init(converter_);
    if (result < 0 || converter_ == nullptr) {
        return refuse(std::string(" for the ") + c->codec->name + " encoder", error);
    }
    // The most samples one full chunk can yield, samples held in the resampler included; more than
    // 16777216 (2^24) is refused as too large to buffer.
    const int64_t chunkOut = swr_get_out_samples(converter_, kChunkFrames);
    if (chunkOut < 0 || chunkOut > (int64_t{1} << 24)) {
        return refuse(std::string(" for the ") + c->codec->name + " encoder", error);
    }
    // Room for one chunk's output plus one encoder frame; from 44100 Hz to 48000 Hz a 4096-frame
    // chunk gives about 4458 samples before the resampler's delay.
    convertedCapacity_ = static_cast<int>(chunkOut) + frameSize;
    if (av_samples_alloc_array_and_samples(&converted_, nullptr, 2, convertedCapacity_,
                                           c->sample_fmt, 0) < 0) {
        converted_ = nullptr;
        error = "out of memory for the sound conversion";
        return false;
    }
    // The FIFO holds a converted chunk on top of a leftover shorter than one frame.
    queue_ = av_audio_fifo_alloc(c->sample_fmt, 2, convertedCapacity_ + frameSize);
    frame_->format = c->sample_fmt;
    frame_->sample_rate = c->sample_rate;
    // The frame's buffer is made once at full size; encodeQueued() shrinks nb_samples only for a
    // single send.
    frame_->nb_samples = frameSize;
    if (queue_ == nullptr || av_channel_layout_copy(&frame_->ch_layout, &c->ch_layout) < 0 ||
        av_frame_get_buffer(frame_, 0) < 0) {
        error = "out of memory for the sound conversion";
        return false;
    }
    return true;
}

int SoundTrack::readChunk(int64_t frames) {
    const int64_t got = decoder_->readFloat(input_.get(), std::min<int64_t>(frames, kChunkFrames));
    // The decoder's message is kept, and the writer reports it before any other reason.
    if (got < 0) {
        readError_ = decoder_->error();
        return AVERROR(EIO);
    }
    if (got == 0) {
        // At the end of a file shorter than its stated length, framesRead_ jumps to that length so
        // encodeUntil() stops asking.
        framesRead_ = info_.frames;  // a short file ends here
        return 0;
    }
    framesRead_ += got;
    makeEncodable(input_.get(), static_cast<size_t>(got) * static_cast<size_t>(info_.channels));
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(input_.get())};
    const int converted =
        swr_convert(converter_, converted_, convertedCapacity_, in, static_cast<int>(got));
    if (converted < 0) return converted;
    if (converted > 0 &&
        av_audio_fifo_write(queue_, reinterpret_cast<void**>(converted_), converted) < converted) {
        return AVERROR(ENOMEM);
    }
    // Only whole frames are encoded here; the remainder waits in the FIFO for the next chunk or
    // for finish().
    return encodeQueued(false);
}

int SoundTrack::encodeQueued(bool flushing) {
    const int frameSize = frame_->nb_samples;
    const bool partialOk = (context_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
    while (av_audio_fifo_size(queue_) >= frameSize ||
           (flushing && av_audio_fifo_size(queue_) > 0)) {
        // The encoder may still hold a reference to the last frame's buffer, so a fresh one is
        // made when needed before writing into it.
        int result = av_frame_make_writable(frame_);
        if (result < 0) return result;
        const int count = std::min(frameSize, av_audio_fifo_size(queue_));
        av_audio_fifo_read(queue_, reinterpret_cast<void**>(frame_->data), count);
        // A short last frame is sent short when the encoder allows it, else padded with silence:
        // 300 samples left in a 1024-sample frame get 724 of silence.
        if (count < frameSize) {
            if (partialOk) {
                frame_->nb_samples = count;
            } else {
                av_samples_set_silence(frame_->data, count, frameSize - count, 2,
                                       context_->sample_fmt);
            }
        }
        frame_->pts = samplesSent_;
        samplesSent_ += frame_->nb_samples;
        result = encodeAndWrite(out_, context_, stream_, frame_, packet_);
        frame_->nb_samples = frameSize;
        if (result < 0) return result;
    }
    return 0;
}

int SoundTrack::encodeUntil(double seconds) {
    // In floating point until it is known to fit: the whole sound is asked for as a time far
    // beyond its end.
    const double wanted = seconds * static_cast<double>(info_.samplerate);
    // At 60 fps, frame 90 asks for 1.5 s, which at 44100 Hz is 66150 frames; any time at or past
    // the end, or NaN, gives the sound's length.
    const int64_t target =
        !(wanted < static_cast<double>(info_.frames)) ? info_.frames : static_cast<int64_t>(wanted);
    while (framesRead_ < target) {
        const int result = readChunk(target - framesRead_);
        if (result < 0) return result;
    }
    return 0;
}

int SoundTrack::finish() {
    // Without add() there is no encoder and nothing to finish.
    if (context_ == nullptr) return 0;
    for (;;) {
        // A null input drains what the resampler holds, until it returns 0.
        const int converted = swr_convert(converter_, converted_, convertedCapacity_, nullptr, 0);
        if (converted < 0) return converted;
        if (converted == 0) break;
        if (av_audio_fifo_write(queue_, reinterpret_cast<void**>(converted_), converted) <
            converted) {
            return AVERROR(ENOMEM);
        }
    }
    const int result = encodeQueued(true);
    if (result < 0) return result;
    // The null frame flushes the encoder's last packets.
    return encodeAndWrite(out_, context_, stream_, nullptr, packet_);
}

}  // namespace lv::encode
