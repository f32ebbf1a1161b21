/*
 * A single `ok` flag gathers every failure, so once a step fails the later steps are skipped but
 * every allocation is still freed at the end. The encoder is set up first, then the stream
 * parameters, the output file and the header. Frames of generated samples are then sent in turn,
 * and each send is followed by draining every packet ready to the interleaved writer. After the
 * last frame, the encoder is flushed before the trailer is written.
 */
#pragma once
// Writes small compressed sound files for the tests with FFmpeg's libraries: a generated tone
// encoded with one of its audio encoders into one of its containers (AAC in .m4a, WMA in .wma,
// Opus in .mka, ...).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <cstdint>
#include <string>

namespace lv::test {

// `seconds` of a 440 Hz tone whose level swells, stereo at `rate`, encoded with `encoder`
// into the container `muxer`. False when this FFmpeg cannot.
inline bool writeEncodedSound(const std::string& path, const char* muxer, const char* encoder, int rate,
                              double seconds) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
    AVFormatContext* out = nullptr;
    // Returns before anything else is allocated when the encoder name is unknown or the container
    // cannot be set up.
    if (codec == nullptr || avformat_alloc_output_context2(&out, nullptr, muxer, path.c_str()) < 0) return false;
    AVStream* stream = avformat_new_stream(out, nullptr);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    // Takes the first sample format the encoder lists, or planar float when it lists none.
    c->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    c->sample_rate = rate;
    c->bit_rate = 128000;
    av_channel_layout_default(&c->ch_layout, 2);
    c->time_base = AVRational{1, rate};
    if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = avcodec_open2(c, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, c) >= 0 &&
              avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    // The stream's time base is only a request until the header is written, which is why drain
    // rescales each packet from the encoder's time base.
    stream->time_base = c->time_base;
    ok = ok && avformat_write_header(out, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // An encoder that reports no frame size gets frames of 1024 samples.
    const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
    // The loop sends whole frames only, so the last one can run past `total`: 2 seconds at 48000
    // Hz is 96000 samples, which takes 94 frames of 1024, or 96256 samples.
    const int64_t total = static_cast<int64_t>(seconds * rate);
    auto drain = [&] {
        while (avcodec_receive_packet(c, packet) >= 0) {
            av_packet_rescale_ts(packet, c->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Packets are still written after a failure, but `ok` stays false once any write has
            // failed.
            ok = av_interleaved_write_frame(out, packet) >= 0 && ok;
        }
    };
    for (int64_t done = 0; ok && done < total; done += frameSize) {
        frame->format = c->sample_fmt;
        frame->sample_rate = rate;
        frame->nb_samples = frameSize;
        av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
        ok = av_frame_get_buffer(frame, 0) >= 0;
        for (int i = 0; ok && i < frameSize; ++i) {
            const double t = static_cast<double>(done + i) / rate;
            // A 2 Hz envelope from 0 to 1 scales a 440 Hz sine, so the value peaks at 0.7, or
            // about 22937 once scaled to 16 bits.
            const double value = 0.7 * std::sin(2 * M_PI * 440 * t) * (0.5 + 0.5 * std::sin(2 * M_PI * 2 * t));
            for (int ch = 0; ch < 2; ++ch) {
                // Planar float puts each channel in its own plane, while the packed formats
                // interleave both channels in plane 0.
                if (c->sample_fmt == AV_SAMPLE_FMT_FLTP) {
                    reinterpret_cast<float*>(frame->data[ch])[i] = static_cast<float>(value);
                } else if (c->sample_fmt == AV_SAMPLE_FMT_S16) {
                    reinterpret_cast<int16_t*>(frame->data[0])[2 * i + ch] = static_cast<int16_t>(value * 32767);
                } else if (c->sample_fmt == AV_SAMPLE_FMT_FLT) {
                    reinterpret_cast<float*>(frame->data[0])[2 * i + ch] = static_cast<float>(value);
                } else {
                    ok = false;
                }
            }
        }
        // The pts counts samples, which matches the encoder's time base of 1/rate.
        frame->pts = done;
        ok = ok && avcodec_send_frame(c, frame) >= 0;
        drain();
        // Releases this frame's buffers so that av_frame_get_buffer allocates fresh ones on the
        // next pass.
        av_frame_unref(frame);
    }
    if (ok) {
        // A null frame puts the encoder into draining, so the drain that follows collects the
        // packets it was still holding.
        avcodec_send_frame(c, nullptr);
        drain();
        ok = av_write_trailer(out) >= 0;
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&c);
    avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

}  // namespace lv::test
