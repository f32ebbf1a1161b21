#include "encode/video_track.h"

#include <cstring>

#include "encode/ffmpeg.h"

namespace lv::encode {

namespace {

// Our settings as the encoder's private options.
void setQuality(AVCodecContext* context, const VideoSettings& settings) {
    const std::string crf = std::to_string(settings.crf);
    av_opt_set(context->priv_data, "crf", crf.c_str(), 0);
    if (context->codec_id == AV_CODEC_ID_H264) {
        av_opt_set(context->priv_data, "preset", settings.preset, 0);
    } else if (context->codec_id == AV_CODEC_ID_VP9) {
        context->bit_rate = 0;  // constant quality
        av_opt_set(context->priv_data, "deadline", "good", 0);
        av_opt_set(context->priv_data, "cpu-used", "4", 0);
        av_opt_set(context->priv_data, "row-mt", "1", 0);
    }
}

}  // namespace

VideoTrack::~VideoTrack() {
    sws_freeContext(scaler_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&context_);
}

bool VideoTrack::add(AVFormatContext* out, const char* encoderName, const VideoSettings& settings,
                     std::string& error) {
    codec_ = avcodec_find_encoder_by_name(encoderName);
    if (codec_ == nullptr) {
        error = std::string("this FFmpeg has no '") + encoderName + "' video encoder";
        return false;
    }
    stream_ = avformat_new_stream(out, nullptr);
    context_ = avcodec_alloc_context3(codec_);
    packet_ = av_packet_alloc();
    if (stream_ == nullptr || context_ == nullptr || packet_ == nullptr) {
        error = "out of memory for the video stream";
        return false;
    }
    out_ = out;
    settings_ = settings;
    return true;
}

bool VideoTrack::open(int32_t width, int32_t height, PictureKind kind, std::string& error) {
    const int32_t scale = settings_.scale;
    AVCodecContext* c = context_;
    c->width = width * scale;
    c->height = height * scale;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, settings_.fps};
    c->framerate = AVRational{settings_.fps, 1};
    c->gop_size = settings_.fps * 5;
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_SMPTE170M;  // the scaler's default matrix
    c->color_primaries = AVCOL_PRI_SMPTE170M;
    c->color_trc = AVCOL_TRC_SMPTE170M;
    if (out_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    setQuality(c, settings_);
    stream_->time_base = c->time_base;
    int result = avcodec_open2(c, codec_, nullptr);
    if (result >= 0) result = avcodec_parameters_from_context(stream_->codecpar, c);
    if (result < 0) {
        error = std::string("cannot open the ") + codec_->name + " encoder: " + errorText(result);
        return false;
    }
    const AVPixelFormat source = kind == PictureKind::Indexed ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_RGB24;
    scaler_ = sws_getContext(width, height, source, c->width, c->height, c->pix_fmt, SWS_POINT,
                             nullptr, nullptr, nullptr);
    frame_ = av_frame_alloc();
    if (scaler_ == nullptr || frame_ == nullptr) {
        error = "cannot set up the picture conversion";
        av_frame_free(&frame_);
        return false;
    }
    frame_->format = c->pix_fmt;
    frame_->width = c->width;
    frame_->height = c->height;
    if (av_frame_get_buffer(frame_, 0) < 0) {
        error = "out of memory for the video frame";
        av_frame_free(&frame_);
        return false;
    }
    width_ = width;
    height_ = height;
    kind_ = kind;
    return true;
}

int VideoTrack::write(const uint8_t* pixels, int32_t pitch, const uint8_t* palette) {
    int result = av_frame_make_writable(frame_);
    if (result < 0) return result;
    const uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
    const int strides[4] = {pitch, 0, 0, 0};
    if (kind_ == PictureKind::Indexed) {
        for (int i = 0; i < 256; ++i) {
            palette_[i] = 0xFF000000u | static_cast<uint32_t>(palette[3 * i]) << 16 |
                          static_cast<uint32_t>(palette[3 * i + 1]) << 8 | palette[3 * i + 2];
        }
        planes[1] = reinterpret_cast<const uint8_t*>(palette_);
        // The scaler reads the palette from the second plane.
    }
    sws_scale(scaler_, planes, strides, 0, height_, frame_->data, frame_->linesize);
    frame_->pts = next_++;
    return encodeAndWrite(out_, context_, stream_, frame_, packet_);
}

int VideoTrack::finish() {
    if (!isOpen()) return 0;
    return encodeAndWrite(out_, context_, stream_, nullptr, packet_);
}

}  // namespace lv::encode
