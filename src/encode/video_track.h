#pragma once
// The picture stream: each frame converted to YUV 4:2:0 (enlarged by a whole factor, nearest
// neighbour) and encoded. Everything is allocated when the stream opens, none per frame.
#include <cstdint>
#include <string>

#include "encode/indexed_yuv.h"

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace lv::encode {

struct VideoSettings {
    int32_t fps = 60;
    int32_t crf = 18;
    int32_t scale = 1;
    const char* preset = "veryfast";  // for H.264
};

// The source pictures: 8-bit indices with a palette, or RGB bytes.
enum class PictureKind { Indexed, Rgb };

class VideoTrack {
public:
    VideoTrack() = default;
    ~VideoTrack();
    VideoTrack(const VideoTrack&) = delete;
    VideoTrack& operator=(const VideoTrack&) = delete;

    // Finds the encoder and adds its stream to `out`. False with a message.
    bool add(AVFormatContext* out, const char* encoderName, const VideoSettings& settings,
             std::string& error);
    // Opens the encoder for pictures of this size and kind: before the container's header.
    bool open(int32_t width, int32_t height, PictureKind kind, std::string& error);

    bool isOpen() const { return frame_ != nullptr; }
    int32_t sourceWidth() const { return width_; }
    int32_t sourceHeight() const { return height_; }
    PictureKind sourceKind() const { return kind_; }

    // Encodes one picture: `pixels` rows `pitch` bytes apart; `palette` (768 bytes, red, green,
    // blue) for indexed pictures. 0 or a negative error code.
    int write(const uint8_t* pixels, int32_t pitch, const uint8_t* palette);
    // Drains the encoder at the end.
    int finish();

    int64_t framesWritten() const { return next_; }
    // Whether indexed pictures go through the palette's YUV table rather than the scaler.
    bool convertsThroughTable() const { return throughTable_; }

private:
    bool tableMatchesScaler();
    int convert(const uint8_t* pixels, int32_t pitch, const uint8_t* palette);

    AVFormatContext* out_ = nullptr;
    const AVCodec* codec_ = nullptr;
    AVCodecContext* context_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    VideoSettings settings_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    PictureKind kind_ = PictureKind::Rgb;
    uint32_t palette_[256] = {};  // the source palette as the scaler takes it
    // Indexed pictures: the YUV table of the last palette, made again when the palette changes.
    bool throughTable_ = false;
    bool yuvValid_ = false;
    uint8_t yuvSource_[768] = {};
    YuvPalette yuv_;
    int64_t next_ = 0;            // presentation index of the next frame
};

}  // namespace lv::encode
