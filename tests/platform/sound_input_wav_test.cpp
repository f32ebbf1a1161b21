// The browser's WAV reader against the libsndfile decoder the desktop reads files with: every
// sample format it takes must give the same samples, in 16 bits and in floats, so that a file
// makes the same frames on both. Float files must fill the 16-bit range, not read as silence.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/common/sound_decoders.h"

namespace lv {
namespace {

// The process id in the name keeps test runs in parallel processes from sharing a file, and each
// test removes its file at the end, since the same name is reused on every pass of a loop.
std::filesystem::path tempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("lumi_wav_" + std::to_string(::getpid()) + "_" + name);
}

// Samples over the whole range: both ends, zero, tiny values, and a sweep between.
std::vector<double> testSignal(int32_t channels) {
    // Full scale both ways, then plus and minus 1/65536: at 16-bit scale that is 32768 / 65536 =
    // 0.5, exactly half a step, so it shows how both readers round.
    std::vector<double> samples = {0.0, 1.0, -1.0, 0.5, -0.5, 1.0 / 65536, -1.0 / 65536, 0.99999, -0.99999};
    // 3000 sine samples whose amplitude climbs from 0.3 towards about 0.99 and drops back every 97
    // samples, so all levels in between are covered.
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
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // libsndfile counts in frames, so the interleaved sample count is divided by the channel
    // count.
    sf_writef_double(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    sf_close(file);
}

// Every sample of the file, read in chunks of 700 frames.
template <typename Sample>
std::vector<Sample> readAll(SoundDecoder& decoder) {
    std::vector<Sample> all;
    // Chunks are 700 frames of interleaved samples, so a partial last read gets tested: 1505
    // stereo frames come back as 700, 700, 105 and then 0.
    std::vector<Sample> chunk(static_cast<size_t>(700) * decoder.channels());
    for (;;) {
        int64_t got;
        if constexpr (std::is_same_v<Sample, float>) {
            got = decoder.readFloat(chunk.data(), 700);
        } else {
            got = decoder.readS16(chunk.data(), 700);
        }
        // A negative count is an error, recorded as a failure with the decoder's message; zero is
        // the end of the file.
        EXPECT_GE(got, 0) << decoder.error();
        if (got <= 0) break;
        // Only the frames actually read are kept, each `channels` samples wide, so a short last
        // chunk adds no stale samples.
        all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(got) * decoder.channels());
    }
    return all;
}

// libsndfile's decoder (the desktop's first) or our WAV reader on the file at `path`.
std::unique_ptr<SoundDecoder> openDecoder(const std::filesystem::path& path, bool ours, std::string& error) {
    auto file = openSoundFile(path.string(), error);
    if (file == nullptr) return nullptr;
    // Both readers decode from the same kind of opened file, so any difference in samples comes
    // from the decoder alone.
    return ours ? openWavSoundDecoder(file, error) : openBuiltInSoundDecoder(file, error);
}

struct FormatCase {
    const char* name;
    int32_t format;
    int32_t channels;
    int32_t rate;
};

TEST(WavSoundDecoder, ReadsEverySampleFormatAsLibsndfileDoes) {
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
        // Every case writes to the same path, which is removed at the end of the pass before the
        // next case writes it again.
        const std::filesystem::path path = tempFile("case.wav");
        writeWithSndfile(path, c.format, c.channels, c.rate, testSignal(c.channels));
        std::string error;
        auto reference = openDecoder(path, false, error);
        ASSERT_NE(reference, nullptr) << error;
        auto ours = openDecoder(path, true, error);
        ASSERT_NE(ours, nullptr) << error;
        EXPECT_EQ(ours->channels(), c.channels);
        EXPECT_EQ(ours->rate(), c.rate);
        EXPECT_EQ(ours->frames(), reference->frames());
        const std::vector<int16_t> expected = readAll<int16_t>(*reference);
        // Checks that the reference read every sample written, so the comparison covers the whole
        // signal and not an empty prefix.
        EXPECT_EQ(expected.size(), testSignal(c.channels).size());
        EXPECT_EQ(readAll<int16_t>(*ours), expected);
        // The first pair has been read to the end, so fresh decoders are opened to start the float
        // pass at frame 0.
        reference = openDecoder(path, false, error);
        ours = openDecoder(path, true, error);
        ASSERT_TRUE(reference && ours);
        // Floats must match exactly, not just closely.
        EXPECT_EQ(readAll<float>(*ours), readAll<float>(*reference));
        reference.reset();  // closed first: Windows removes no open file
        ours.reset();
        std::filesystem::remove(path);
    }
}

TEST(WavSoundDecoder, FloatFilesFillTheSixteenBitRange) {
    const std::filesystem::path path = tempFile("float.wav");
    // Expected values fit a scale of 32767 with rounding and a clip: 0.5 gives 16383.5, which
    // rounds to 16384; -0.25 gives -8192; -1.0 gives -32767; ±1.5 are held at 32767 and -32768.
    writeWithSndfile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, {0.0, 1.0, -1.0, 0.5, -0.25, 1.5, -1.5});
    for (bool ours : {false, true}) {
        SCOPED_TRACE(ours ? "our WAV reader" : "libsndfile");
        std::string error;
        auto decoder = openDecoder(path, ours, error);
        ASSERT_NE(decoder, nullptr) << error;
        EXPECT_EQ(readAll<int16_t>(*decoder), (std::vector<int16_t>{0, 32767, -32767, 16384, -8192, 32767, -32768}));
    }
    std::filesystem::remove(path);
}

TEST(WavSoundDecoder, RefusesWhatItCannotRead) {
    struct Refusal {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<uint8_t> format16 = {'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0,
                                           0x10, 0xB1, 2, 0, 4, 0, 16, 0};
    // Wraps a body in a RIFF/WAVE header whose size field is left at zero.
    auto riff = [](std::vector<uint8_t> body) {
        std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    std::vector<uint8_t> adpcm = format16;
    adpcm[8] = 2;  // ADPCM
    // A whole format chunk followed by one byte of the next chunk's header.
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
        std::FILE* out = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        // The empty case writes no bytes at all, which leaves a zero-length file.
        if (!r.bytes.empty()) std::fwrite(r.bytes.data(), 1, r.bytes.size(), out);
        std::fclose(out);
        std::string error;
        auto file = openSoundFile(path.string(), error);
        // Opening the raw file must work for every case, so each refusal comes from the WAV reader
        // and not from the file layer.
        ASSERT_NE(file, nullptr) << error;
        EXPECT_EQ(openWavSoundDecoder(file, error), nullptr);
        // A refusal must come with a message, not just a null.
        EXPECT_FALSE(error.empty());
        file.reset();
        std::filesystem::remove(path);
    }
}

TEST(WavSoundDecoder, AFileCutShortEndsWhereItsSamplesEnd) {
    const std::filesystem::path path = tempFile("short.wav");
    writeWithSndfile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, testSignal(2));
    const auto size = std::filesystem::file_size(path);
    // A 16-bit stereo frame is 4 bytes, so cutting 7 bytes removes one whole frame and 3 bytes of
    // the one before it.
    std::filesystem::resize_file(path, size - 7);  // the data chunk's size now claims more than there is
    std::string error;
    auto ours = openDecoder(path, true, error);
    ASSERT_NE(ours, nullptr) << error;
    const std::vector<int16_t> samples = readAll<int16_t>(*ours);
    // 3010 samples make 1505 frames; two frames are lost (one cut off, one left partial), leaving
    // 1503 frames, or 3006 samples.
    EXPECT_EQ(samples.size(), (testSignal(2).size() / 2 - 2) * 2);  // the last whole frames only
    ours.reset();
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace lv
