#pragma once
// Writes a music video: the frames a run shows, copied into a short queue and encoded on a
// thread of its own while the next frames are drawn, with the sound of the audio file muxed in.
// The container and its encoders follow the output's extension.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/display.h"

struct AVFormatContext;

namespace lv {

class SoundFile;

namespace encode {
class FileSink;
class PictureQueue;
class SoundTrack;
class VideoTrack;
}  // namespace encode

struct MovieSpec {
    std::string output;  // the file to write; its extension picks the container
    std::string sound;   // the audio file whose sound goes into the video, for messages
    std::shared_ptr<SoundFile> soundFile;  // that file, open
    int64_t soundFrames = 0;               // the sample frames of it that go into the video
    int32_t fps = 60;
    int32_t crf = 18;
    int32_t scale = 1;  // whole-number enlargement of every frame
    std::string preset = "veryfast";  // the H.264 encoder's speed
    // Pictures waiting for the encoding thread; 0 encodes each in write() instead. The bytes
    // written are the same either way.
    int32_t queueFrames = 8;
};

class MovieWriter {
public:
    MovieWriter();
    ~MovieWriter();  // removes the temporary file unless finish() succeeded
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Checks the container and its encoders, opens the sound file and creates the temporary
    // file that becomes the output when finish() succeeds. False with a one-line message;
    // nothing is left on disk then.
    bool open(const MovieSpec& spec, std::string& error);
    // After a failed open(): true when the input or the output was refused (sound that cannot
    // be converted, an output that is not a regular file or is the input), false when the
    // machine failed (no encoder, a folder that cannot be written).
    bool refused() const { return refused_; }
    // The file being written until finish() renames it into place; empty before and after.
    const std::string& temporaryPath() const;

    // The sound file's length in sample frames and its rate.
    int64_t soundFrames() const;
    int32_t soundRate() const;

    // Takes one frame, to be encoded with the sound up to its end on the encoding thread
    // (waiting while the queue is full). The first frame fixes the picture size and kind; a
    // frame of another size fails. False once anything failed: see error() after finish().
    bool write(const PresentedFrame& frame);
    bool write(const PresentedRgbFrame& frame);

    // Ends the file: the rest of the sound when `wholeSound`, else the sound up to the last
    // frame; drains the encoders, writes the container's index and renames the file into
    // place. On failure (or when no frame came) removes the temporary file and returns false.
    bool finish(bool wholeSound);

    // Frames taken by write().
    int64_t framesWritten() const;
    const std::string& error() const { return error_; }

private:
    bool begin(int32_t width, int32_t height, bool indexed);
    bool take(const uint8_t* pixels, int32_t pitch, const uint8_t* palette);
    bool encodeFrame(const uint8_t* pixels, int32_t pitch, const uint8_t* palette);
    bool afterFrame(int result);
    bool fail(const std::string& message);
    void close();

    MovieSpec spec_;
    AVFormatContext* out_ = nullptr;
    std::unique_ptr<encode::FileSink> sink_;
    std::unique_ptr<encode::VideoTrack> video_;
    std::unique_ptr<encode::SoundTrack> sound_;
    std::unique_ptr<encode::PictureQueue> queue_;
    int64_t framesTaken_ = 0;
    bool headerWritten_ = false;
    std::atomic<bool> failed_{false};  // set on either thread
    std::mutex errorLock_;
    bool refused_ = false;
    std::string error_;
};

}  // namespace lv
