#include "encode/video_track.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "encode/ffmpeg.h"

namespace lv::encode {

namespace {

// Sets one private option of the encoder; false with a message naming it when refused.
bool setOption(AVCodecContext* context, const char* name, const std::string& value,
               std::string& error) {
    const int result = av_opt_set(context->priv_data, name, value.c_str(), 0);
    if (result >= 0) return true;
    error = std::string("the ") + context->codec->name + " encoder does not take " + name + "=" +
            value + ": " + errorText(result);
    return false;
}

// VP9 at constant quality, capped in bitrate so that a detailed picture does not grow
// without bound: about 0.04 bits a pixel, 2.9 Mbit/s at 1280x960 and 60 frames a second.
int64_t vp9BitrateCap(const AVCodecContext* context, int32_t fps) {
    return static_cast<int64_t>(context->width) * context->height * fps / 25;
}

// Tile columns (as a power of two) that let the encoder's threads share a row; tiles are at
// least 256 pixels wide.
int vp9TileColumns(int width) {
    int log2 = 0;
    while (log2 < 6 && (256 << (log2 + 1)) <= width) ++log2;
    return log2;
}

// x264's AVX-512 routines make its bytes depend on what the process's memory held before:
// the same frames, encoded after other allocations or on another thread, come out different.
// Where the processor has AVX-512, x264 is given the instruction sets its own detection would
// take there, without AVX-512, so that a render's bytes depend only on its input and options.
// Every processor with AVX-512 has these; elsewhere x264 chooses for itself, as it always has.
const char* x264InstructionSets() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
        __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2")) {
        return "MMX2,SSE,SSE2,SSE2Fast,LZCNT,SSE3,SSSE3,SSE4.1,SSE4.2,AVX,FMA3,BMI1,BMI2,AVX2";
    }
#endif
    return nullptr;
}

// Our settings as the encoder's options.
bool setQuality(AVCodecContext* context, const VideoSettings& settings, std::string& error) {
    if (context->codec_id == AV_CODEC_ID_H264) {
        const char* sets = x264InstructionSets();
        return setOption(context, "crf", std::to_string(settings.crf), error) &&
               setOption(context, "preset", settings.preset, error) &&
               (sets == nullptr || setOption(context, "x264-params", std::string("asm=") + sets, error));
    }
    if (context->codec_id == AV_CODEC_ID_VP9) {
        // VP9's quality scale runs to 63: our 0 to 51 is spread over 0 to 63, so the default
        // 18 becomes VP9's 22. The real-time speed 7 costs about as much as x264's veryfast
        // on 1280x960 frames (the "good" speeds take five times longer for files of the same
        // size at this cap).
        context->bit_rate = vp9BitrateCap(context, settings.fps);
        context->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
        return setOption(context, "crf", std::to_string(settings.crf * 63 / 51), error) &&
               setOption(context, "deadline", "realtime", error) &&
               setOption(context, "cpu-used", "7", error) &&
               setOption(context, "row-mt", "1", error) &&
               setOption(context, "tile-columns", std::to_string(vp9TileColumns(context->width)),
                         error);
    }
    return setOption(context, "crf", std::to_string(settings.crf), error);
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
    if (!setQuality(c, settings_, error)) return false;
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
    throughTable_ = false;  // the check below compares against the scaler
    throughTable_ = kind == PictureKind::Indexed && tableMatchesScaler();
    yuvValid_ = false;
    return true;
}

// Checked once as the stream opens: a probe picture of the stream's size, through the scaler
// and through the table. The table serves only when the bytes are the same, so a libswscale
// that rounds or places its chroma samples otherwise keeps the video as it always was.
bool VideoTrack::tableMatchesScaler() {
    if (!indexedYuvFits(width_, height_, settings_.scale)) return false;
    std::vector<uint8_t> picture(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    uint8_t rgb[768];
    uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 214013u + 2531011u;
        return static_cast<uint8_t>(state >> 16);
    };
    for (uint8_t& index : picture) index = next();
    for (int i = 0; i < 768; ++i) rgb[i] = i < 6 ? static_cast<uint8_t>(i % 2 == 0 ? 0 : 255) : next();
    if (convert(picture.data(), width_, rgb) < 0) return false;
    AVFrame* table = av_frame_alloc();
    bool same = table != nullptr;
    if (same) {
        table->format = frame_->format;
        table->width = frame_->width;
        table->height = frame_->height;
        same = av_frame_get_buffer(table, 0) >= 0;
    }
    if (same) {
        indexedToYuv420(picture.data(), width_, width_, height_, settings_.scale, yuvPaletteOf(rgb), table->data,
                        table->linesize);
        for (int plane = 0; plane < 3 && same; ++plane) {
            const int rows = plane == 0 ? frame_->height : frame_->height / 2;
            const size_t bytes = static_cast<size_t>(plane == 0 ? frame_->width : frame_->width / 2);
            for (int y = 0; y < rows && same; ++y) {
                same = std::memcmp(frame_->data[plane] + static_cast<ptrdiff_t>(y) * frame_->linesize[plane],
                                   table->data[plane] + static_cast<ptrdiff_t>(y) * table->linesize[plane],
                                   bytes) == 0;
            }
        }
    }
    av_frame_free(&table);
    return same;
}

// One picture into the frame: indexed ones through the palette's YUV table when it serves,
// everything else through the scaler.
int VideoTrack::convert(const uint8_t* pixels, int32_t pitch, const uint8_t* palette) {
    if (throughTable_) {
        if (!yuvValid_ || std::memcmp(palette, yuvSource_, sizeof yuvSource_) != 0) {
            std::memcpy(yuvSource_, palette, sizeof yuvSource_);
            yuv_ = yuvPaletteOf(palette);
            yuvValid_ = true;
        }
        indexedToYuv420(pixels, pitch, width_, height_, settings_.scale, yuv_, frame_->data, frame_->linesize);
        return 0;
    }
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
    if (sws_scale(scaler_, planes, strides, 0, height_, frame_->data, frame_->linesize) <= 0)
        return AVERROR(EINVAL);
    return 0;
}

int VideoTrack::write(const uint8_t* pixels, int32_t pitch, const uint8_t* palette) {
    int result = av_frame_make_writable(frame_);
    if (result >= 0) result = convert(pixels, pitch, palette);
    if (result < 0) return result;
    frame_->pts = next_++;
    return encodeAndWrite(out_, context_, stream_, frame_, packet_);
}

int VideoTrack::finish() {
    if (!isOpen()) return 0;
    return encodeAndWrite(out_, context_, stream_, nullptr, packet_);
}

}  // namespace lv::encode
