/*
 * Sends one frame to an encoder, or null to flush it, and writes every packet the encoder then has
 * to the muxer, with timestamps moved from the encoder's time base to the stream's. Returns 0 when
 * the encoder needs more input or is drained, else the first negative code.
 */
#include "encode/ffmpeg.h"

namespace lv::encode {

int encodeAndWrite(AVFormatContext* out, AVCodecContext* codec, AVStream* stream,
                   const AVFrame* frame, AVPacket* packet) {
    int result = avcodec_send_frame(codec, frame);
    // A repeated flush answers AVERROR_EOF, which is not treated as a failure.
    if (result < 0 && !(frame == nullptr && result == AVERROR_EOF)) return result;
    for (;;) {
        result = avcodec_receive_packet(codec, packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
        if (result < 0) return result;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        result = av_interleaved_write_frame(out, packet);
        if (result < 0) return result;
        if (out->pb != nullptr && out->pb->error < 0) return out->pb->error;
    }
}

}  // namespace lv::encode
