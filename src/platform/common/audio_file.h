#pragma once
// Reads any sound file that the sound input opens (platform/common/sound_input.h) as a stream of stereo sample frames at
// 44100 Hz: mono is doubled, further channels are left out, other rates are converted by
// linear interpolation. After the end of the file the stream goes on in silence.
#include <cstdint>
#include <memory>
#include <string>

namespace lv {

class SoundFile;

class AudioFileSource {
public:
    static constexpr int32_t kRate = 44100;

    AudioFileSource();
    ~AudioFileSource();
    AudioFileSource(const AudioFileSource&) = delete;
    AudioFileSource& operator=(const AudioFileSource&) = delete;

    // Opens the file; false with `error` set when it cannot be read as sound.
    bool open(const std::string& path, std::string& error);
    // The same from a file already open (the render's input, read a second time).
    bool open(const std::shared_ptr<SoundFile>& file, std::string& error);
    bool isOpen() const;

    // The next `frames` sample frames, left and right, as signed 16-bit samples.
    void readS16(int16_t* out, uint32_t frames);
    // The same as unsigned 8-bit samples, 128 being the centre line.
    void readU8(uint8_t* out, uint32_t frames);

    // True once every frame of the file has been read.
    bool ended() const;

    static uint8_t toU8(int16_t sample) { return static_cast<uint8_t>((sample >> 8) + 128); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lv
