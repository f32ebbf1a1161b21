// The browser's WAV reader against the libsndfile decoder the desktop reads files with: every
// sample format it takes must give the same 16-bit samples, so that a file makes the same frames
// on both. Float files must fill the 16-bit range, not read as silence.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/common/audio_file_decoder.h"

namespace lv {
namespace {

// Puts the process id in the name, so test processes running at once never share a file.
std::filesystem::path tempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("lumi_wav_" + std::to_string(::getpid()) + "_" + name);
}

// Samples over the whole range: both ends, zero, tiny values, and a sweep between.
std::vector<double> testSignal(int32_t channels) {
    // Full scale, zero, half of one 16-bit step each way (where rounding decides), and values just
    // short of full scale.
    std::vector<double> samples = {0.0, 1.0, -1.0, 0.5, -0.5, 1.0 / 65536, -1.0 / 65536, 0.99999, -0.99999};
    // A sine sweep whose amplitude climbs from 0.3 towards 1.0 over each 97 samples, so many
    // levels and signs are met.
    for (int32_t i = 0; i < 3000; ++i) samples.push_back(std::sin(i * 0.0137) * (0.3 + 0.7 * ((i % 97) / 97.0)));
    while (samples.size() % static_cast<size_t>(channels) != 0) samples.push_back(0.25);
    return samples;
}

void writeWithSndfile(const std::filesystem::path& path, int32_t format, int32_t channels, int32_t rate,
                      const std::vector<double>& samples) {
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    // SFM_WRITE takes its format, channels and rate from info; on failure sf_strerror(nullptr)
    // gives the library's last error.
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // The count is in frames, each holding one sample per channel.
    sf_writef_double(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    sf_close(file);
}

std::vector<int16_t> readAll(AudioFileDecoder& decoder) {
    std::vector<int16_t> all;
    // Room for 700 frames of interleaved samples.
    std::vector<int16_t> chunk(static_cast<size_t>(700) * decoder.channels());
    // read returns the frames it filled, and 0 ends the loop; only got frames' samples are kept,
    // so a short last chunk adds no stale values.
    while (uint32_t got = decoder.read(chunk.data(), 700)) {
        all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(got) * decoder.channels());
    }
    return all;
}

struct FormatCase {
    const char* name;
    int32_t format;
    int32_t channels;
    int32_t rate;
};

TEST(AudioFileWav, ReadsEverySampleFormatAsLibsndfileDoes) {
    const FormatCase cases[] = {
        {"unsigned 8-bit stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 44100},
        {"16-bit stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100},
        {"16-bit mono at 22050", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050},
        {"24-bit stereo at 48000", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000},
        {"32-bit stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2, 44100},
        {"float stereo", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100},
        {"16-bit, three channels (extensible header)", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 3, 44100},
        {"float mono (extensible header)", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 1, 32000},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = tempFile("case.wav");
        writeWithSndfile(path, c.format, c.channels, c.rate, testSignal(c.channels));
        std::string error;
        // libsndfile's decoder is the reference the WAV reader must match sample for sample.
        auto reference = openSndfileDecoder(path.string(), error);
        ASSERT_NE(reference, nullptr) << error;
        auto ours = openWavDecoder(path.string(), error);
        ASSERT_NE(ours, nullptr) << error;
        EXPECT_EQ(ours->channels(), c.channels);
        EXPECT_EQ(ours->rate(), c.rate);
        const std::vector<int16_t> expected = readAll(*reference);
        // The reference must itself return every written sample, padding included, so an empty or
        // short read cannot make the comparison pass.
        EXPECT_EQ(expected.size(), testSignal(c.channels).size());
        EXPECT_EQ(readAll(*ours), expected);
        std::filesystem::remove(path);
    }
}

TEST(AudioFileWav, FloatFilesFillTheSixteenBitRange) {
    const std::filesystem::path path = tempFile("float.wav");
    // 1.5 and -1.5 lie past full scale and test clamping; the expectations match scaling by 32767
    // and rounding: 0.5 gives 16384, -0.25 gives -8192, while -1.5 clamps to -32768 though -1.0
    // gives -32767.
    writeWithSndfile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, {0.0, 1.0, -1.0, 0.5, -0.25, 1.5, -1.5});
    for (bool ours : {false, true}) {
        SCOPED_TRACE(ours ? "our WAV reader" : "libsndfile");
        std::string error;
        auto decoder = ours ? openWavDecoder(path.string(), error) : openSndfileDecoder(path.string(), error);
        ASSERT_NE(decoder, nullptr) << error;
        EXPECT_EQ(readAll(*decoder), (std::vector<int16_t>{0, 32767, -32767, 16384, -8192, 32767, -32768}));
    }
    std::filesystem::remove(path);
}

TEST(AudioFileWav, RefusesWhatItCannotRead) {
    struct Refusal {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // A complete fmt chunk, reused as the body of several refusals.
    const std::vector<uint8_t> format16 = {'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0,
                                           0x10, 0xB1, 2, 0, 4, 0, 16, 0};
    // Prepends the 12-byte RIFF/WAVE header with its size field left at zero.
    auto riff = [](std::vector<uint8_t> body) {
        std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    std::vector<uint8_t> adpcm = format16;
    // Only the format tag changes, so the refusal rests on compression alone.
    adpcm[8] = 2;  // ADPCM
    // After a good fmt chunk the file ends one byte into the next chunk's 8-byte header.
    std::vector<uint8_t> truncated = riff(format16);
    truncated.push_back('d');
    const Refusal refusals[] = {
        {"an empty file", {}},
        {"not RIFF", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a format but no data", riff(format16)},
        {"data before its format", riff({'d', 'a', 't', 'a', 4, 0, 0, 0, 1, 2, 3, 4})},
        {"compressed samples", riff(adpcm)},
        {"cut inside a chunk header", truncated},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const std::filesystem::path path = tempFile("refused.wav");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // The empty case writes nothing, leaving a zero-byte file.
        if (!r.bytes.empty()) std::fwrite(r.bytes.data(), 1, r.bytes.size(), file);
        std::fclose(file);
        std::string error;
        EXPECT_EQ(openWavDecoder(path.string(), error), nullptr);
        // Every refusal must also say why.
        EXPECT_FALSE(error.empty());
        std::filesystem::remove(path);
    }
    std::string error;
    // A path never written checks that failing to open is refused too.
    EXPECT_EQ(openWavDecoder(tempFile("missing.wav").string(), error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(AudioFileWav, AFileCutShortEndsWhereItsSamplesEnd) {
    const std::filesystem::path path = tempFile("short.wav");
    writeWithSndfile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, testSignal(2));
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size - 7);  // the data chunk's size now claims more than there is
    std::string error;
    auto ours = openWavDecoder(path.string(), error);
    ASSERT_NE(ours, nullptr) << error;
    const std::vector<int16_t> samples = readAll(*ours);
    // Stereo 16-bit frames are 4 bytes, so cutting 7 bytes loses one whole frame and part of
    // another: 1505 frames become 1503, or 3006 samples.
    EXPECT_EQ(samples.size(), (testSignal(2).size() / 2 - 2) * 2);  // the last whole frames only
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace lv
