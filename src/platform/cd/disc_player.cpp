#include "platform/cd/disc_player.h"

#include <algorithm>
#include <chrono>

#include "platform/thread_guard.h"

namespace lv {

namespace {

constexpr uint32_t kChunkFrames = DiscPlayer::kSectorsPerRead * kFramesPerSector;
constexpr auto kSilencePeriod = std::chrono::microseconds(uint64_t{kChunkFrames} * 1000000 / 44100);

void toCaptureBytes(const int16_t* samples, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>((samples[i] >> 8) + 128);
}

}  // namespace

DiscPlayer::DiscPlayer(SourceFactory makeSource, AudioOutput& output, DiscCapture* capture)
    : makeSource_(std::move(makeSource)),
      output_(output),
      capture_(capture),
      samples_(kChunkFrames * 2),
      captured_(kChunkFrames * 2, 128) {}

DiscPlayer::~DiscPlayer() {
    close();
}

// Ends a play or pause without a report and makes sure a chunk the reader is reading now is
// not handed on as part of it.
void DiscPlayer::haltLocked(CdDriveMode mode) {
    ++generation_;
    listener_ = nullptr;
    mode_ = mode;
}

CdResult DiscPlayer::open(DiscTracks& tracks, std::string& reason) {
    close();
    std::unique_ptr<DiscSource> source = makeSource_();
    DiscTracks read;
    const CdResult opened = source->open(read, reason);
    if (opened != CdResult::Ok && opened != CdResult::NotReady) return opened;
    if (!output_.open(reason)) {
        source->close();
        return CdResult::NoAudioOutput;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        source_ = std::move(source);
        tracks_ = opened == CdResult::Ok ? read : DiscTracks{};
        mode_ = opened == CdResult::Ok ? CdDriveMode::Stopped : CdDriveMode::NoDisc;
        position_ = tracks_.trackStarts.empty() ? 0 : tracks_.trackStarts.front();
        listener_ = nullptr;
        quit_ = false;
    }
    tracks = tracks_;
    reader_ = std::thread([this] { readerThread(); });
    return opened;
}

CdResult DiscPlayer::readTracks(DiscTracks& tracks, std::string& reason) {
    std::unique_ptr<DiscSource> source = makeSource_();
    const CdResult opened = source->open(tracks, reason);
    source->close();
    if (opened != CdResult::Ok) tracks = DiscTracks{};
    return opened;
}

void DiscPlayer::play(int32_t sector, uint64_t play, CdPlayListener& listener) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (mode_ == CdDriveMode::NoDisc) return;
        // A play from where the disc plays already goes on without a gap.
        if (mode_ != CdDriveMode::Playing || sector != position_) {
            haltLocked(CdDriveMode::Playing);
            position_ = sector;
        }
        play_ = play;
        listener_ = &listener;
    }
    wake_.notify_all();
}

void DiscPlayer::pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode_ == CdDriveMode::Playing) haltLocked(CdDriveMode::Paused);
}

void DiscPlayer::resume(uint64_t play, CdPlayListener& listener) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (mode_ != CdDriveMode::Paused) return;
        mode_ = CdDriveMode::Playing;
        play_ = play;
        listener_ = &listener;
    }
    wake_.notify_all();
}

// A piece the reader is reading or writing now is not played on: the reader drops a piece
// read for an earlier play, and one it is writing already is flushed with the rest.
void DiscPlayer::stop() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (mode_ == CdDriveMode::Playing || mode_ == CdDriveMode::Paused)
            haltLocked(CdDriveMode::Stopped);
        readDone_.wait(lock, [this] { return !reading_; });
    }
    output_.flush();
}

CdResult DiscPlayer::eject() {
    CdResult result = CdResult::NotOpen;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (source_ == nullptr) return CdResult::NotOpen;
        haltLocked(CdDriveMode::Stopped);
        readDone_.wait(lock, [this] { return !reading_; });
        result = source_->eject();
        std::string reason;
        if (result != CdResult::Ok && source_->open(tracks_, reason) == CdResult::Ok) {
            position_ = tracks_.trackStarts.front();  // the door stayed shut: the disc is in
        } else {
            tracks_ = DiscTracks{};
            mode_ = CdDriveMode::NoDisc;
        }
    }
    output_.flush();
    return result;
}

void DiscPlayer::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        haltLocked(CdDriveMode::NoDisc);
        quit_ = true;
    }
    wake_.notify_all();
    if (reader_.joinable()) reader_.join();
    const bool wasOpen = source_ != nullptr;
    if (wasOpen) source_->close();
    source_.reset();
    if (wasOpen) output_.close();
}

CdDriveMode DiscPlayer::mode() {
    std::lock_guard<std::mutex> lock(mutex_);
    return mode_;
}

int32_t DiscPlayer::position() {
    std::lock_guard<std::mutex> lock(mutex_);
    return position_;
}

// While nothing plays, the capture path hears silence at the pace sound would come.
void DiscPlayer::deliverSilence() {
    std::fill(captured_.begin(), captured_.end(), uint8_t{128});
    capture_->deliver(captured_.data(), static_cast<uint32_t>(captured_.size()));
}

// Reads one piece outside the lock and plays it, unless a command moved or ended the play
// (`generation` is gone) while it was read; true when it was read.
bool DiscPlayer::readChunk(int32_t sector, uint32_t sectors, uint64_t generation) {
    const bool ok = source_->read(sector, sectors, samples_.data());
    if (!ok) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (generation != generation_) return true;
    }
    const uint32_t frames = sectors * kFramesPerSector;
    output_.write(samples_.data(), frames);
    if (capture_ != nullptr) {
        toCaptureBytes(samples_.data(), frames * 2, captured_.data());
        capture_->deliver(captured_.data(), frames * 2);
    }
    return true;
}

// The reader's thread. A failure that throws out of the loop ends the play as a read failure
// (its notice is sent) and the reader goes on waiting for the next play.
void DiscPlayer::readerThread() {
    while (!runGuarded("CD reader", [this] { readerLoop(); })) {
        CdPlayListener* ended = nullptr;
        uint64_t play = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            reading_ = false;
            if (mode_ == CdDriveMode::Playing) mode_ = CdDriveMode::Stopped;
            ended = listener_;
            listener_ = nullptr;
            play = play_;
        }
        readDone_.notify_all();
        if (ended != nullptr) runGuarded("CD reader", [&] { ended->playEnded(play, CdPlayEnd::ReadFailed); });
    }
}

void DiscPlayer::readerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        if (mode_ != CdDriveMode::Playing) {
            if (capture_ == nullptr) {
                wake_.wait(lock, [this] { return quit_ || mode_ == CdDriveMode::Playing; });
            } else if (!wake_.wait_for(lock, kSilencePeriod, [this] {
                           return quit_ || mode_ == CdDriveMode::Playing;
                       })) {
                lock.unlock();
                deliverSilence();
                lock.lock();
            }
            continue;
        }
        CdPlayListener* ended = nullptr;
        CdPlayEnd how = CdPlayEnd::ReachedEnd;
        if (position_ >= tracks_.end) {
            mode_ = CdDriveMode::Stopped;
            ended = listener_;
        } else {
            const int32_t sector = position_;
            const auto sectors =
                static_cast<uint32_t>(std::min<int32_t>(kSectorsPerRead, tracks_.end - sector));
            const uint64_t generation = generation_;
            reading_ = true;
            lock.unlock();
            const bool ok = readChunk(sector, sectors, generation);
            lock.lock();
            reading_ = false;
            readDone_.notify_all();
            if (generation != generation_) continue;
            if (ok) {
                position_ = sector + static_cast<int32_t>(sectors);
                continue;
            }
            mode_ = CdDriveMode::Stopped;
            ended = listener_;
            how = CdPlayEnd::ReadFailed;
        }
        listener_ = nullptr;
        if (ended == nullptr) continue;
        const uint64_t play = play_;
        lock.unlock();
        ended->playEnded(play, how);
        lock.lock();
    }
}

}  // namespace lv
