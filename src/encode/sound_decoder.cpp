/*
 * Implements the SoundDecoder interface on libavformat and libavcodec, reading every byte through
 * the SoundFile via a custom I/O context whose read and seek callbacks keep their own position.
 * open() probes the format, picks the best audio stream and opens its decoder. readFloat() hands
 * out interleaved float frames from pending_ and calls decodeMore() to refill it, which receives
 * frames, reads packets of the chosen stream and flushes the decoder at the end of the file.
 * readS16() converts readFloat()'s output, and a failure is sticky: failed_ stops further decoding
 * and error() gives the message.
 */
#include "encode/sound_decoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "encode/ffmpeg.h"

namespace lv::encode {

namespace {

constexpr int kIoBufferBytes = 32768;

// One sample of a decoded frame as a float, full scale 1; non-numbers become silence and the
// rest is held to full scale.
float sampleOf(const AVFrame* frame, int channel, int index, int channels) {
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const uint8_t* base = planar ? frame->extended_data[channel] : frame->extended_data[0];
    // Planar data keeps each channel in its own plane, indexed by sample; packed data interleaves
    // them, so sample 3 of channel 1 in stereo sits at 3 × 2 + 1 = 7.
    const size_t at = planar ? static_cast<size_t>(index) : static_cast<size_t>(index) * channels + channel;
    double value = 0;
    // The packed form of the format lets one case serve both layouts; integers are scaled by their
    // full-scale magnitude, so S16 −16384 gives −0.5, and U8 is first shifted by 128.
    switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_U8: value = (base[at] - 128) / 128.0; break;
        case AV_SAMPLE_FMT_S16: value = reinterpret_cast<const int16_t*>(base)[at] / 32768.0; break;
        case AV_SAMPLE_FMT_S32: value = reinterpret_cast<const int32_t*>(base)[at] / 2147483648.0; break;
        case AV_SAMPLE_FMT_S64: value = static_cast<double>(reinterpret_cast<const int64_t*>(base)[at]) / 9223372036854775808.0; break;
        case AV_SAMPLE_FMT_FLT: value = reinterpret_cast<const float*>(base)[at]; break;
        case AV_SAMPLE_FMT_DBL: value = reinterpret_cast<const double*>(base)[at]; break;
        // An unknown sample format yields silence.
        default: break;
    }
    if (!std::isfinite(value)) return 0.0F;
    return static_cast<float>(std::clamp(value, -1.0, 1.0));
}

class FfmpegDecoder : public SoundDecoder {
public:
    explicit FfmpegDecoder(std::shared_ptr<SoundFile> file) : file_(std::move(file)) {}
    // The I/O buffer is freed through io_->buffer because libavformat may replace the one it was
    // given; closing the input does not free a custom I/O context.
    ~FfmpegDecoder() override {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
        if (io_ != nullptr) av_freep(&io_->buffer);
        avio_context_free(&io_);
    }

    // True when the file holds a sound stream that can be decoded; false with `error` empty
    // when FFmpeg does not know the format.
    bool open(std::string& error);

    int32_t rate() const override { return rate_; }
    int32_t channels() const override { return channels_; }
    int64_t frames() const override { return -1; }  // a container's duration is an estimate
    int64_t readFloat(float* out, int64_t count) override;
    int64_t readS16(int16_t* out, int64_t count) override;
    std::string error() const override { return error_; }

private:
    static int readPacket(void* self, uint8_t* buffer, int size);
    static int64_t seek(void* self, int64_t offset, int whence);
    static int refuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
        return AVERROR(EPERM);
    }
    // The next decoded frame into pending_; false at the end or after a failure.
    bool decodeMore();
    bool fail(const std::string& why, int code);

    std::shared_ptr<SoundFile> file_;
    int64_t position_ = 0;
    bool readFailed_ = false;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    int32_t rate_ = 0;
    int32_t channels_ = 0;
    std::vector<float> pending_;  // decoded frames not handed out yet, interleaved
    size_t pendingAt_ = 0;
    std::vector<float> floats_;   // readS16's conversion
    bool draining_ = false;
    bool ended_ = false;
    bool failed_ = false;
    std::string error_;
};

// Reads at the decoder's own position; a failed read sets readFailed_ so fail() reports a read
// error rather than a decode error, and zero bytes means the end of the file.
int FfmpegDecoder::readPacket(void* self, uint8_t* buffer, int size) {
    auto* decoder = static_cast<FfmpegDecoder*>(self);
    const int64_t got = decoder->file_->readAt(buffer, size, decoder->position_);
    if (got < 0) {
        decoder->readFailed_ = true;
        return AVERROR(EIO);
    }
    if (got == 0) return AVERROR_EOF;
    decoder->position_ += got;
    return static_cast<int>(got);
}

int64_t FfmpegDecoder::seek(void* self, int64_t offset, int whence) {
    auto* decoder = static_cast<FfmpegDecoder*>(self);
    const int64_t size = decoder->file_->size();
    // AVSEEK_SIZE asks only for the size and leaves the position alone; the AVSEEK_FORCE bit is
    // ignored.
    if ((whence & AVSEEK_SIZE) != 0) return size;
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = decoder->position_; break;
        case SEEK_END: base = size; break;
        default: return AVERROR(EINVAL);
    }
    // Rejects a position below zero or past INT64_MAX; one beyond the file's size is accepted.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset)) return AVERROR(EINVAL);
    decoder->position_ = base + offset;
    return decoder->position_;
}

bool FfmpegDecoder::open(std::string& error) {
    // If the I/O context cannot be made, the buffer is freed here since nothing owns it; every
    // other allocation is freed by the destructor.
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    io_ = buffer != nullptr ? avio_alloc_context(buffer, kIoBufferBytes, 0, this, readPacket, nullptr, seek) : nullptr;
    format_ = avformat_alloc_context();
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (io_ == nullptr || format_ == nullptr || packet_ == nullptr || frame_ == nullptr) {
        if (io_ == nullptr) av_free(buffer);
        error = "out of memory";
        return false;
    }
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    format_->io_open = refuseOpen;  // playlists and references to other files stay unread
    // The name helps to tell formats apart by their extension; it is never opened.
    if (avformat_open_input(&format_, file_->name().c_str(), nullptr, nullptr) < 0) return false;
    // The open failure above leaves error empty, which marks the format as unknown; each failure
    // from here on says why a known format gives no usable sound.
    if (avformat_find_stream_info(format_, nullptr) < 0) {
        error = "it cannot be read as sound";
        return false;
    }
    const AVCodec* codec = nullptr;
    // The best audio stream and its decoder are found together, and a missing stream and a missing
    // decoder get different messages.
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream_ == AVERROR_STREAM_NOT_FOUND) {
        error = "it holds no sound track";
        return false;
    }
    if (stream_ < 0 || codec == nullptr) {
        error = "this program has no decoder for its sound";
        return false;
    }
    codec_ = avcodec_alloc_context3(codec);
    if (codec_ == nullptr || avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0 ||
        avcodec_open2(codec_, codec, nullptr) < 0) {
        error = std::string("its sound (") + codec->name + ") cannot be decoded";
        return false;
    }
    // Rate and channels are fixed here, and decodeMore() fails if a later frame differs.
    rate_ = codec_->sample_rate;
    channels_ = codec_->ch_layout.nb_channels;
    return true;
}

bool FfmpegDecoder::fail(const std::string& why, int code) {
    failed_ = true;
    // After a failed read of the file, the read message replaces the decoder's code.
    error_ = readFailed_ ? "the file cannot be read further" : why + ": " + errorText(code);
    return false;
}

bool FfmpegDecoder::decodeMore() {
    for (;;) {
        // Frames already inside the decoder are taken before more packets are read.
        int result = avcodec_receive_frame(codec_, frame_);
        if (result >= 0) {
            const int channels = frame_->ch_layout.nb_channels;
            if (channels != channels_ || frame_->sample_rate != rate_) {
                failed_ = true;
                error_ = "its sound changes channels or rate midway";
                return false;
            }
            // Each frame is converted to interleaved floats at once; a frame with no samples
            // leaves pending_ empty and the loop goes on.
            pending_.resize(static_cast<size_t>(frame_->nb_samples) * channels);
            for (int i = 0; i < frame_->nb_samples; ++i) {
                for (int c = 0; c < channels; ++c) pending_[static_cast<size_t>(i) * channels + c] = sampleOf(frame_, c, i, channels);
            }
            pendingAt_ = 0;
            av_frame_unref(frame_);
            if (!pending_.empty()) return true;
            continue;
        }
        // EOF follows the flush below; EAGAIN while draining also ends the sound.
        if (result == AVERROR_EOF) {
            ended_ = true;
            return false;
        }
        if (result != AVERROR(EAGAIN)) return fail("its sound cannot be decoded", result);
        if (draining_) {
            ended_ = true;
            return false;
        }
        result = av_read_frame(format_, packet_);
        // The end of the file sends the null packet that flushes the decoder; an end reported
        // after a failed read counts as a failure instead.
        if (result == AVERROR_EOF && !readFailed_) {
            draining_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (result < 0) return fail("the file cannot be read further", result);
        // Packets of other streams are dropped unread.
        if (packet_->stream_index == stream_) {
            result = avcodec_send_packet(codec_, packet_);
            // A damaged packet is left out, as players do; the sound goes on after it.
            if (result < 0 && result != AVERROR_INVALIDDATA && result != AVERROR(EAGAIN)) {
                av_packet_unref(packet_);
                return fail("its sound cannot be decoded", result);
            }
        }
        av_packet_unref(packet_);
    }
}

int64_t FfmpegDecoder::readFloat(float* out, int64_t count) {
    int64_t done = 0;
    const size_t channels = static_cast<size_t>(channels_);
    while (done < count) {
        if (pendingAt_ == pending_.size()) {
            if (failed_ || ended_ || !decodeMore()) break;
        }
        // count and the result are in frames and pending_ in samples: with 2 channels, 2048
        // pending samples and 600 frames asked, 600 frames, or 1200 samples, are copied.
        const size_t frames = std::min<size_t>((pending_.size() - pendingAt_) / channels, static_cast<size_t>(count - done));
        std::copy_n(pending_.data() + pendingAt_, frames * channels, out + static_cast<size_t>(done) * channels);
        pendingAt_ += frames * channels;
        done += static_cast<int64_t>(frames);
    }
    // Frames obtained before a failure are returned first, and the failure shows as −1 on the next
    // call; 0 means the end.
    if (done > 0) return done;
    return failed_ ? -1 : 0;
}

int64_t FfmpegDecoder::readS16(int16_t* out, int64_t count) {
    // floats_ grows to the largest request and is reused.
    const size_t samples = static_cast<size_t>(count) * static_cast<size_t>(channels_);
    if (floats_.size() < samples) floats_.resize(samples);
    const int64_t got = readFloat(floats_.data(), count);
    for (size_t i = 0; got > 0 && i < static_cast<size_t>(got) * static_cast<size_t>(channels_); ++i) {
        // Samples are already within ±1, so 1.0 gives 32767 and −1.0 gives −32767.
        out[i] = static_cast<int16_t>(std::lrint(floats_[i] * 32767.0F));
    }
    return got;
}

}  // namespace

std::unique_ptr<SoundDecoder> openFfmpegSoundDecoder(const std::shared_ptr<SoundFile>& file, std::string& error) {
    av_log_set_level(AV_LOG_QUIET);  // what goes wrong reaches the user as our own one line
    auto decoder = std::make_unique<FfmpegDecoder>(file);
    // On failure the partly opened decoder is freed with the unique_ptr, and error keeps open()'s
    // message.
    if (!decoder->open(error)) return nullptr;
    return decoder;
}

}  // namespace lv::encode
