#pragma once
// Writes small sound files for the tests with libsndfile.
#include <sndfile.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lv::test {

// Writes `frames` frames; `sample(frame, channel)` gives each as a signed 16-bit value.
// `format` is a libsndfile major format and subtype, such as SF_FORMAT_WAV | SF_FORMAT_PCM_U8.
inline bool writeSoundFile(const std::string& path, int format, int rate, int channels, int frames,
                           const std::function<int16_t(int frame, int channel)>& sample) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    std::vector<int16_t> data(static_cast<size_t>(frames) * channels);
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) data[static_cast<size_t>(f) * channels + c] = sample(f, c);
    }
    const bool written = sf_writef_short(file, data.data(), frames) == frames;
    sf_close(file);
    return written;
}

// A U8 stereo WAV at 44100 Hz with the given unsigned samples, left and right per frame.
inline bool writeU8Wav(const std::string& path, int frames, const std::function<uint8_t(int frame, int channel)>& sample) {
    return writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 44100, 2, frames, [&](int f, int c) {
        return static_cast<int16_t>((sample(f, c) - 128) * 256);
    });
}

}  // namespace lv::test
