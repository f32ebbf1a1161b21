#pragma once
// Every sound file the program reads (the render's input, --audio-file) comes in through here:
// the file is opened once, checked to be a regular file, and read by position, so that several
// decoders of it (the render's sound track and its run) each keep their own place in the one
// file that was checked. libsndfile decodes what it knows; for anything else a fallback decoder
// can be installed (the app installs FFmpeg's from encode/). Rates outside what the converters
// serve are refused.
#include <cstdint>
#include <memory>
#include <string>

namespace lv {

// An open input file. Read by position only: it has no place of its own.
class SoundFile {
public:
    SoundFile(int fd, int64_t size, std::string name);
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Up to `count` bytes from `offset`, fewer only at the end; -1 on a read error.
    int64_t readAt(void* out, int64_t count, int64_t offset) const;
    int64_t size() const { return size_; }
    // The name the user gave, for messages.
    const std::string& name() const { return name_; }

private:
    int fd_;
    int64_t size_;
    std::string name_;
};

// The sound of a file, decoded in order.
class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;
    virtual int32_t rate() const = 0;
    virtual int32_t channels() const = 0;
    // The sample frames the file announces, or -1 when it does not say for certain.
    virtual int64_t frames() const = 0;
    // Reads up to `count` frames, channels interleaved, as floats (full scale 1) or as signed
    // 16-bit samples. The frames read; 0 at the end of the sound; -1 when the file cannot be
    // read further (damaged, or a read error): error() then says why.
    virtual int64_t readFloat(float* out, int64_t count) = 0;
    virtual int64_t readS16(int16_t* out, int64_t count) = 0;
    virtual std::string error() const = 0;
};

// The rates the program reads: what the resamplers serve without running away in time or memory.
constexpr int32_t kLowestSoundRate = 1000;
constexpr int32_t kHighestSoundRate = 768000;
// More channels than any sound format of a file carries; only the first two are heard.
constexpr int32_t kMostSoundChannels = 64;

// Opens `path` for reading. Null with `error` set (a short reason, without the name) when it
// does not exist, cannot be opened, or is not a regular file: a pipe or a device could be read
// only once, and may never deliver anything. Never waits for a writer.
std::shared_ptr<SoundFile> openSoundFile(const std::string& path, std::string& error);

// A decoder at the start of `file`: libsndfile's, else the fallback's. Null with `error` set
// when neither knows the format, or the file holds no sound, or its rate or channels are out
// of range.
std::unique_ptr<SoundDecoder> openSoundDecoder(const std::shared_ptr<SoundFile>& file, std::string& error);

// Both steps at once.
std::unique_ptr<SoundDecoder> openSoundDecoder(const std::string& path, std::string& error);

// A decoder for what libsndfile does not read; null with `error` set when it cannot read it
// either. Installed once at start-up, before anything is read.
using SoundDecoderOpener = std::unique_ptr<SoundDecoder> (*)(const std::shared_ptr<SoundFile>& file,
                                                              std::string& error);
void setFallbackSoundDecoder(SoundDecoderOpener opener);

// The frames of the sound counted by decoding all of it with a decoder of its own: `readable`
// is how many decode, and `damaged` tells whether a read error ended them before the end.
struct SoundLength {
    int64_t readable = 0;
    bool damaged = false;
    std::string error;  // why, when damaged
};
SoundLength measureSound(const std::shared_ptr<SoundFile>& file);

}  // namespace lv
