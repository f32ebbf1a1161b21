/*
 * Opens the file, counts its video and audio streams and takes the container's and the sound's
 * durations, then decodes the last video stream found packet by packet. Each decoded frame is
 * counted, and frames whose index appears in `keep` are converted to packed RGB. A final null
 * packet flushes the decoder so buffered frames are counted too. `ok` stays false when the file
 * cannot be opened or has no video stream, though stream counts and durations are already filled
 * in then.
 */
#pragma once
// Reads a video back with libavformat for the render tests: its streams, its length and
// chosen frames decoded to RGB.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <string>
#include <vector>

namespace lv::test {

struct MovieSummary {
    bool ok = false;
    int videoStreams = 0;
    int audioStreams = 0;
    double seconds = 0;       // the container's duration
    double audioSeconds = 0;  // the sound stream's duration
    int64_t videoFrames = 0;  // frames decoded
    int width = 0;
    int height = 0;
    std::vector<std::vector<uint8_t>> rgb;  // the frames asked for, as RGB bytes
};

// Decodes every video frame; keeps frames whose index (from 0) is in `keep`.
inline MovieSummary readMovie(const std::string& path, const std::vector<int64_t>& keep = {}) {
    MovieSummary s;
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) return s;
    if (avformat_find_stream_info(in, nullptr) < 0) {
        avformat_close_input(&in);
        return s;
    }
    int video = -1;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream* st = in->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++s.videoStreams;
            // With several video streams, the last one wins.
            video = static_cast<int>(i);
        } else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++s.audioStreams;
            // The last audio stream with a known duration sets audioSeconds.
            if (st->duration > 0)
                s.audioSeconds = static_cast<double>(st->duration) * av_q2d(st->time_base);
        }
    }
    // The duration is in AV_TIME_BASE units (microseconds): 2000000 gives 2.0 s.
    s.seconds = in->duration > 0 ? static_cast<double>(in->duration) / AV_TIME_BASE : 0;
    if (video < 0) {
        avformat_close_input(&in);
        return s;
    }
    const AVCodecParameters* par = in->streams[video]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, par);
    avcodec_open2(dec, codec, nullptr);
    s.width = par->width;
    s.height = par->height;
    // Source and target share one size, so this only changes the pixel format.
    SwsContext* toRgb =
        sws_getContext(s.width, s.height, static_cast<AVPixelFormat>(par->format), s.width,
                       s.height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        while (avcodec_receive_frame(dec, frame) >= 0) {
            // rgb follows decode order, not the order of keep: keep {5, 2} yields frame 2, then
            // frame 5. A duplicate index stores the frame twice.
            for (int64_t k : keep) {
                if (k != s.videoFrames) continue;
                std::vector<uint8_t> rgb(static_cast<size_t>(s.width) * s.height * 3);
                uint8_t* planes[1] = {rgb.data()};
                // Rows are packed with no padding, matching the buffer of width * height * 3
                // bytes.
                const int strides[1] = {s.width * 3};
                sws_scale(toRgb, frame->data, frame->linesize, 0, s.height, planes, strides);
                s.rgb.push_back(std::move(rgb));
            }
            // The counter rises only after the match, so the first frame has index 0.
            ++s.videoFrames;
        }
    };
    while (av_read_frame(in, packet) >= 0) {
        // Packets from other streams are skipped. A refused packet is dropped, but reading goes
        // on.
        if (packet->stream_index == video && avcodec_send_packet(dec, packet) >= 0) drain();
        av_packet_unref(packet);
    }
    // A null packet puts the decoder into draining, which releases the frames it still holds.
    avcodec_send_packet(dec, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(toRgb);
    avcodec_free_context(&dec);
    avformat_close_input(&in);
    s.ok = true;
    return s;
}

}  // namespace lv::test
