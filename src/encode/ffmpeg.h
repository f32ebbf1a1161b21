#pragma once
// FFmpeg's C headers, and the one-line text of its error codes. Included only inside encode/.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace lv::encode {

inline std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Sends `frame` (null flushes) to the encoder and writes every packet it hands back into
// `out`, interleaved with the other streams. 0, or a negative error code from the encoder or
// from writing.
int encodeAndWrite(AVFormatContext* out, AVCodecContext* codec, AVStream* stream,
                   const AVFrame* frame, AVPacket* packet);

}  // namespace lv::encode
