/*
 * Drives one video file from open() to finish(). open() builds the FFmpeg muxer context with a
 * video and a sound stream and points it at the sink's I/O. The first write() opens the video
 * encoder, writes the header and, when queueFrames is above zero, starts the picture queue. Each
 * frame is then encoded, followed by the sound up to that frame's end, on either the caller's
 * thread or the queue's. The first failure from either thread is recorded through fail(), and
 * every later write() returns false; finish() drains the queue, encodes the sound tail, flushes
 * both encoders, writes the trailer and closes the sink, discarding the temporary file when
 * anything failed.
 */
#include "encode/movie_writer.h"

#include "encode/container.h"
#include "encode/ffmpeg.h"
#include "encode/file_sink.h"
#include "encode/picture_queue.h"
#include "encode/sound_track.h"
#include "encode/video_track.h"

namespace lv {

// Every part is made here, before open(), so the destructor and the accessors can reach them
// whether or not open() ran or succeeded.
MovieWriter::MovieWriter()
    : sink_(std::make_unique<encode::FileSink>()),
      video_(std::make_unique<encode::VideoTrack>()),
      sound_(std::make_unique<encode::SoundTrack>()),
      queue_(std::make_unique<encode::PictureQueue>()) {}

// The queue is drained first so its thread no longer encodes into out_ when close() frees it; the
// temporary file is discarded last.
MovieWriter::~MovieWriter() {
    queue_->drain();
    close();
    sink_->discard();
}

void MovieWriter::close() {
    if (out_ != nullptr) out_->pb = nullptr;  // the sink owns it
    // Accepts null and leaves out_ null, so close() may run again after finish() or a failed
    // open().
    avformat_free_context(out_);
    out_ = nullptr;
}

bool MovieWriter::open(const MovieSpec& spec, std::string& error) {
    av_log_set_level(AV_LOG_QUIET);  // failures reach the user as our own one-line messages
    spec_ = spec;
    const ContainerChoice* choice = containerFor(spec.output);
    if (choice == nullptr) {
        error = "cannot tell the container of '" + spec.output + "': name it " + knownContainers();
        return false;
    }
    refused_ = false;
    if (!spec.soundFile) {
        error = "no audio file was given for '" + spec.output + "'";
        return false;
    }
    std::unique_ptr<SoundDecoder> decoder = openSoundDecoder(spec.soundFile, error);
    if (!decoder) {
        error = "cannot read the audio file '" + spec.sound + "': " + error;
        return false;
    }
    // The sound input is opened before the muxer exists because the sound stream's setup in add()
    // needs its channels and rate.
    sound_->openInput(std::move(decoder), spec.soundFrames);
    if (avformat_alloc_output_context2(&out_, nullptr, choice->muxer, nullptr) < 0 ||
        out_ == nullptr) {
        error = std::string("this FFmpeg cannot write ") + choice->muxer + " files";
        return false;
    }
    encode::VideoSettings video;
    video.fps = spec.fps;
    video.crf = spec.crf;
    video.scale = spec.scale;
    // Points into the member copy of the spec, which lives as long as the writer, not into the
    // caller's.
    video.preset = spec_.preset.c_str();
    if (!video_->add(out_, choice->videoEncoder, video, error)) return false;
    if (!sound_->add(out_, choice->audioEncoder, error)) {
        refused_ = sound_->refused();
        if (refused_) error = "cannot render the sound of '" + spec.sound + "': " + error;
        return false;
    }
    // The temporary file is created last, after every other check that can fail, so an earlier
    // failure leaves nothing on disk.
    if (!sink_->create(spec.output, spec.sound, error)) {
        refused_ = sink_->refused();
        return false;
    }
    // From here the muxer writes through the sink's I/O context; the custom-I/O flag keeps
    // libavformat from closing it, and close() detaches it before freeing the context.
    out_->pb = sink_->io();
    out_->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
}

int64_t MovieWriter::soundFrames() const {
    return sound_->inputFrames();
}
int32_t MovieWriter::soundRate() const {
    return sound_->inputRate();
}
const std::string& MovieWriter::temporaryPath() const {
    return sink_->temporaryPath();
}
int64_t MovieWriter::framesWritten() const {
    return framesTaken_;
}

// Called from either thread; only the first message is kept, and the false it returns lets callers
// end with return fail(...).
bool MovieWriter::fail(const std::string& message) {
    std::lock_guard<std::mutex> hold(errorLock_);
    if (!failed_) error_ = message;
    failed_ = true;
    return false;
}

// Only the first frame opens the video encoder, writes the header and starts the queue; later
// frames must match its width, height and kind.
bool MovieWriter::begin(int32_t width, int32_t height, bool indexed) {
    const encode::PictureKind kind =
        indexed ? encode::PictureKind::Indexed : encode::PictureKind::Rgb;
    if (video_->isOpen()) {
        if (width == video_->sourceWidth() && height == video_->sourceHeight() &&
            kind == video_->sourceKind()) {
            return true;
        }
        return fail("the frames changed size during the run");
    }
    std::string error;
    if (!video_->open(width, height, kind, error)) return fail(error);
    const int result = avformat_write_header(out_, nullptr);
    // Routed through afterFrame() so a header the sink could not write is reported with the file's
    // reason.
    if (result < 0) return afterFrame(result);
    headerWritten_ = true;
    if (spec_.queueFrames > 0) {
        // One byte per pixel indexed and three for RGB, so a width of 640 gives 640 or 1920 bytes
        // per row.
        const int32_t rowBytes = indexed ? width : width * 3;
        queue_->start(spec_.queueFrames, rowBytes, height,
                      [this, indexed](const encode::QueuedPicture& picture) {
                          return encodeFrame(picture.pixels.data(), picture.pitch,
                                             indexed ? picture.palette : nullptr);
                      });
    }
    return true;
}

// Converts and encodes one picture, and the sound up to its end: on the queue's thread, or
// on the caller's without a queue.
bool MovieWriter::encodeFrame(const uint8_t* pixels, int32_t pitch, const uint8_t* palette) {
    int result = video_->write(pixels, pitch, palette);
    if (result >= 0) {
        // The sound is encoded up to the end of the frames written so far: after 120 frames at 60
        // fps, up to 2.0 seconds.
        result = sound_->encodeUntil(static_cast<double>(video_->framesWritten()) / spec_.fps);
    }
    return afterFrame(result);
}

bool MovieWriter::take(const uint8_t* pixels, int32_t pitch, const uint8_t* palette) {
    // Counts the frame when taken, so framesWritten() includes pictures still queued or dropped
    // after a failure.
    ++framesTaken_;
    if (!queue_->started()) return encodeFrame(pixels, pitch, palette);
    return queue_->push(pixels, pitch, palette);
}

// Turns an error code into the writer's message: a failed write names the file and the
// system's reason.
bool MovieWriter::afterFrame(int result) {
    if (result >= 0) return true;
    // A sound read error is named first, then a write failure the sink recorded; only otherwise is
    // FFmpeg's text for the code used.
    if (!sound_->readError().empty())
        return fail("cannot read the audio file '" + spec_.sound + "': " + sound_->readError());
    if (!sink_->failure().empty())
        return fail("cannot write '" + spec_.output + "': " + sink_->failure());
    return fail("cannot encode '" + spec_.output + "': " + encode::errorText(result));
}

bool MovieWriter::write(const PresentedFrame& frame) {
    if (failed_ || !begin(frame.width, frame.height, true)) return false;
    return take(frame.pixels, frame.pitch, frame.palette);
}

bool MovieWriter::write(const PresentedRgbFrame& frame) {
    if (failed_ || !begin(frame.width, frame.height, false)) return false;
    return take(frame.rgb, frame.width * 3, nullptr);
}

bool MovieWriter::finish(bool wholeSound) {
    // Draining first ends the encoding thread, so every queued picture is encoded before the sound
    // tail and nothing else touches out_.
    queue_->drain();
    if (!failed_ && !headerWritten_) fail("no frame was rendered into '" + spec_.output + "'");
    if (!failed_) {
        const double end =
            wholeSound ? 1e12 : static_cast<double>(video_->framesWritten()) / spec_.fps;
        int result = sound_->encodeUntil(end);
        // Each step runs only while the previous one succeeded: sound to the end, video flush,
        // sound flush, then the trailer; afterFrame() records any failure in failed_.
        if (result >= 0) result = video_->finish();
        if (result >= 0) result = sound_->finish();
        if (result >= 0) result = av_write_trailer(out_);
        afterFrame(result);
    }
    close();
    // The sink is closed only after the muxer context is freed and only when nothing failed; any
    // failure up to here discards the temporary file.
    if (!failed_ && !sink_->close())
        fail("cannot write '" + spec_.output + "': " + sink_->failure());
    if (failed_) {
        sink_->discard();
        return false;
    }
    return true;
}

}  // namespace lv
