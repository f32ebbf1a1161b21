// How much of a rendered music video is dark, and how well its brightness follows the music:
//   brightness_study VIDEO [--png N PATH]...
//
// Reads a video that `lumivex98 render` wrote, frame by frame. A pixel is black when its luma is
// within 8 steps of black; a frame is mostly black when 95 % or more of its pixels are. The
// loudness of a frame is the RMS of the video's own sound track over the frame's time, in dB of
// full scale; frames quieter than -45 dB are not music (silence before, between and after the
// song) and are left out. Prints the share of mostly-black frames during music, the median share
// of black pixels, and the correlation of each frame's mean brightness with its loudness.
// --png N PATH writes frame N (from 0) as a PNG file. --each-frame PATH writes one line per frame:
// its number, time in seconds, share of black pixels, mean brightness and loudness in dB (or
// "-" where the sound is too short to tell), for joining with what the engine was drawing.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kMusicDb = -45.0;
constexpr int kBlackLuma = 16 + 8;  // limited-range luma: black is 16

struct FrameFigures {
    double time = 0;
    double blackShare = 0;  // of the pixels
    double brightness = 0;  // mean luma, 0 to 1
};

struct Decoder {
    AVCodecContext* context = nullptr;
    int stream = -1;
};

bool openDecoder(AVFormatContext* in, AVMediaType type, Decoder& decoder) {
    const AVCodec* codec = nullptr;
    decoder.stream = av_find_best_stream(in, type, -1, -1, &codec, 0);
    if (decoder.stream < 0) return false;
    decoder.context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder.context, in->streams[decoder.stream]->codecpar);
    return avcodec_open2(decoder.context, codec, nullptr) >= 0;
}

bool writePng(const std::string& path, const AVFrame* frame) {
    SwsContext* toRgb = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                       frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr,
                                       nullptr);
    std::vector<uint8_t> rgb(static_cast<size_t>(frame->width) * frame->height * 3);
    uint8_t* planes[1] = {rgb.data()};
    const int strides[1] = {frame->width * 3};
    sws_scale(toRgb, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(toRgb);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame->width);
    image.height = static_cast<png_uint_32>(frame->height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

FrameFigures measure(const AVFrame* frame, double time) {
    FrameFigures figures;
    figures.time = time;
    int64_t black = 0;
    int64_t sum = 0;
    for (int y = 0; y < frame->height; ++y) {
        const uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x) {
            black += row[x] <= kBlackLuma;
            sum += std::clamp(row[x] - 16, 0, 219);
        }
    }
    const double pixels = static_cast<double>(frame->width) * frame->height;
    figures.blackShare = static_cast<double>(black) / pixels;
    figures.brightness = static_cast<double>(sum) / (219.0 * pixels);
    return figures;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= n;
    mb /= n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<int64_t, std::string> pngs;
    std::string eachFramePath;
    bool understood = argc >= 2;
    for (int i = 2; understood && i < argc;) {
        const std::string option = argv[i];
        if (option == "--png" && i + 2 < argc) {
            pngs[std::atoll(argv[i + 1])] = argv[i + 2];
            i += 3;
        } else if (option == "--each-frame" && i + 1 < argc) {
            eachFramePath = argv[i + 1];
            i += 2;
        } else {
            understood = false;
        }
    }
    if (!understood) {
        std::fprintf(stderr, "usage: brightness_study VIDEO [--png N PATH]... [--each-frame PATH]\n");
        return 2;
    }

    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, argv[1], nullptr, nullptr) < 0 || avformat_find_stream_info(in, nullptr) < 0) {
        std::fprintf(stderr, "brightness_study: cannot read '%s'\n", argv[1]);
        return 1;
    }
    Decoder video, audio;
    if (!openDecoder(in, AVMEDIA_TYPE_VIDEO, video) || !openDecoder(in, AVMEDIA_TYPE_AUDIO, audio)) {
        std::fprintf(stderr, "brightness_study: '%s' needs a video and a sound stream\n", argv[1]);
        return 1;
    }
    const double videoBase = av_q2d(in->streams[video.stream]->time_base);
    const int rate = audio.context->sample_rate;
    std::vector<FrameFigures> frames;
    std::vector<double> power;  // mean square of the sound, per sample frame
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&](Decoder& decoder) {
        while (avcodec_receive_frame(decoder.context, frame) >= 0) {
            if (&decoder == &video) {
                const auto index = static_cast<int64_t>(frames.size());
                frames.push_back(measure(frame, static_cast<double>(frame->best_effort_timestamp) * videoBase));
                auto png = pngs.find(index);
                if (png != pngs.end() && !writePng(png->second, frame)) {
                    std::fprintf(stderr, "brightness_study: cannot write '%s'\n", png->second.c_str());
                }
            } else if (frame->format == AV_SAMPLE_FMT_FLTP) {
                const int channels = frame->ch_layout.nb_channels;
                for (int i = 0; i < frame->nb_samples; ++i) {
                    double square = 0;
                    for (int c = 0; c < channels; ++c) {
                        const double v = reinterpret_cast<const float*>(frame->extended_data[c])[i];
                        square += v * v;
                    }
                    power.push_back(square / channels);
                }
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(in, packet) >= 0) {
        Decoder* decoder = packet->stream_index == video.stream   ? &video
                           : packet->stream_index == audio.stream ? &audio
                                                                  : nullptr;
        if (decoder != nullptr && avcodec_send_packet(decoder->context, packet) >= 0) drain(*decoder);
        av_packet_unref(packet);
    }
    for (Decoder* decoder : {&video, &audio}) {
        avcodec_send_packet(decoder->context, nullptr);
        drain(*decoder);
    }

    const double period = frames.size() > 1 ? frames[1].time - frames[0].time : 1.0 / 60;
    std::vector<double> brightness, loudness, blackShares;
    int64_t mostlyBlack = 0;
    FILE* eachFrame = nullptr;
    if (!eachFramePath.empty() && (eachFrame = std::fopen(eachFramePath.c_str(), "w")) == nullptr) {
        std::fprintf(stderr, "brightness_study: cannot write '%s'\n", eachFramePath.c_str());
        return 1;
    }
    for (size_t n = 0; n < frames.size(); ++n) {
        const FrameFigures& f = frames[n];
        const auto from = static_cast<size_t>(std::max(0.0, f.time * rate));
        const auto to = std::min(power.size(), static_cast<size_t>((f.time + period) * rate));
        if (from >= to) {
            if (eachFrame != nullptr)
                std::fprintf(eachFrame, "%zu %.4f %.4f %.4f -\n", n, f.time, f.blackShare, f.brightness);
            continue;
        }
        double sum = 0;
        for (size_t i = from; i < to; ++i) sum += power[i];
        const double db = 10 * std::log10(std::max(sum / static_cast<double>(to - from), 1e-12));
        if (eachFrame != nullptr)
            std::fprintf(eachFrame, "%zu %.4f %.4f %.4f %.2f\n", n, f.time, f.blackShare, f.brightness, db);
        if (db < kMusicDb) continue;
        brightness.push_back(f.brightness);
        loudness.push_back(db);
        blackShares.push_back(f.blackShare);
        mostlyBlack += f.blackShare >= 0.95;
    }
    if (eachFrame != nullptr) std::fclose(eachFrame);
    if (blackShares.empty()) {
        std::fprintf(stderr, "brightness_study: no frame of '%s' has music under it\n", argv[1]);
        return 1;
    }
    std::vector<double> sorted = blackShares;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(sorted.size() / 2), sorted.end());
    std::printf("%s: %zu frames, %zu during music\n", argv[1], frames.size(), blackShares.size());
    std::printf("  mostly black (>= 95%% black pixels): %.1f %%\n",
                100.0 * static_cast<double>(mostlyBlack) / static_cast<double>(blackShares.size()));
    std::printf("  median black pixels: %.1f %%\n", 100.0 * sorted[sorted.size() / 2]);
    std::printf("  correlation of brightness with loudness (dB): %.2f\n", correlation(brightness, loudness));
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video.context);
    avcodec_free_context(&audio.context);
    avformat_close_input(&in);
    return 0;
}
