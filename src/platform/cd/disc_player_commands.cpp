// The disc player's command interface and its reader thread.
#include <algorithm>
#include <chrono>

#include "platform/cd/disc_player.h"

namespace lv {

namespace {

using Notices = std::vector<std::pair<MediaNoticeTarget*, int32_t>>;

// Four sectors of 588 stereo frames each come to 2352 frames per read.
constexpr uint32_t kChunkFrames = DiscPlayer::kSectorsPerRead * kFramesPerSector;
// This is how long one read's sound lasts at 44100 frames a second: 2352 × 1000000 / 44100 = 53333
// microseconds. Silence is therefore handed on at the same pace as real sound.
constexpr auto kSilencePeriod = std::chrono::microseconds(uint64_t{kChunkFrames} * 1000000 / 44100);

// Keeps the high byte of each signed sample and shifts zero to 128, so -32768 becomes 0, 0 becomes
// 128 and 32767 becomes 255. `count` counts samples, not frames.
void toCaptureBytes(const int16_t* samples, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>((samples[i] >> 8) + 128);
}

}  // namespace

// Opens the source once without holding the lock, closes it again, and only then records a listing
// device. NotReady still gets a device, with an empty table of contents. Any other failure keeps
// its detail and result and adds no device.
int32_t DiscPlayer::openByType(MediaDeviceType, MediaDeviceId& id) {
    std::unique_ptr<DiscSource> source = makeSource_();
    DiscToc toc;
    std::string detail;
    const int32_t opened = source->open(toc, detail);
    source->close();
    std::lock_guard<std::mutex> lock(mutex_);
    if (opened != kMediaOk && opened != kMediaNotReady) {
        lastDetail_ = detail;
        lastDetailResult_ = opened;
        return opened;
    }
    // Each successful open takes the next counter value as its id, and the new device starts in
    // milliseconds.
    id = nextId_++;
    devices_.push_back({id, MediaTimeFormat::Milliseconds, opened == kMediaOk ? toc : DiscToc{}});
    return kMediaOk;
}

MediaDeviceId DiscPlayer::sharedDeviceId() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sharedOpen_ ? kSharedId : 0;
}

// Searches the list for the id and returns null when no listing device has it. The caller holds
// mutex_, and the pointer stays valid only until devices_ changes.
DiscPlayer::CommandDevice* DiscPlayer::deviceLocked(MediaDeviceId id) {
    auto found = std::find_if(devices_.begin(), devices_.end(),
                              [id](const CommandDevice& d) { return d.id == id; });
    return found == devices_.end() ? nullptr : &*found;
}

int32_t DiscPlayer::setTimeFormat(MediaDeviceId id, MediaTimeFormat format) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The shared id means the shared device only while that device is open; otherwise it is looked
    // up like any listing id.
    if (sharedOpen_ && id == kSharedId) {
        sharedFormat_ = format;
        return kMediaOk;
    }
    CommandDevice* device = deviceLocked(id);
    if (device == nullptr) return kMediaBadDeviceId;
    device->format = format;
    return kMediaOk;
}

int32_t DiscPlayer::trackCount(MediaDeviceId id, int32_t& count) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool shared = sharedOpen_ && id == kSharedId;
    const CommandDevice* device = shared ? nullptr : deviceLocked(id);
    if (!shared && device == nullptr) return kMediaBadDeviceId;
    const DiscToc& toc = shared ? toc_ : device->toc;
    // The shared device reads toc_ and must also be ready, while a listing device only needs a
    // non-empty table.
    if ((shared && readyLocked() != kMediaOk) || toc.trackStarts.empty()) return kMediaNotReady;
    count = static_cast<int32_t>(toc.trackStarts.size());
    return kMediaOk;
}

int32_t DiscPlayer::trackPosition(MediaDeviceId id, int32_t track, uint32_t& position) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool shared = sharedOpen_ && id == kSharedId;
    const CommandDevice* device = shared ? nullptr : deviceLocked(id);
    if (!shared && device == nullptr) return kMediaBadDeviceId;
    const DiscToc& toc = shared ? toc_ : device->toc;
    const MediaTimeFormat format = shared ? sharedFormat_ : device->format;
    if ((shared && readyLocked() != kMediaOk) || toc.trackStarts.empty()) return kMediaNotReady;
    if (track < 1 || track > static_cast<int32_t>(toc.trackStarts.size())) return kMediaBadTrack;
    // Positions count the lead-in. A track starting at sector 0 becomes frame 150, which is 150 ×
    // 1000 / 75 = 2000 ms, or is packed as minutes, seconds and frames.
    const auto frames =
        static_cast<uint32_t>(toc.trackStarts[static_cast<size_t>(track - 1)] + kLeadInSectors);
    position = format == MediaTimeFormat::Milliseconds
                   ? static_cast<uint32_t>(uint64_t{frames} * 1000 / 75)
                   : packMinutesSecondsFrames(frames);
    return kMediaOk;
}

int32_t DiscPlayer::close(MediaDeviceId id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = std::find_if(devices_.begin(), devices_.end(),
                              [id](const CommandDevice& d) { return d.id == id; });
    if (found == devices_.end()) return kMediaBadDeviceId;
    devices_.erase(found);
    return kMediaOk;
}

// While nothing plays, the capture path hears silence at the pace sound would come.
void DiscPlayer::deliverSilence() {
    // 128 is the zero level of the 8-bit capture bytes, so the whole buffer is one silent chunk.
    std::fill(captured_.begin(), captured_.end(), uint8_t{128});
    capture_->deliver(captured_.data(), static_cast<uint32_t>(captured_.size()));
}

// Reads one piece outside the lock; true when it was read and still belongs to the play.
bool DiscPlayer::readChunk(int32_t sector, uint32_t sectors) {
    const bool ok = source_->read(sector, sectors, samples_.data());
    // A failed read hands nothing to the output or the capture.
    if (!ok) return false;
    const uint32_t frames = sectors * kFramesPerSector;
    output_.write(samples_.data(), frames);
    if (capture_ != nullptr) {
        // Each stereo frame holds two samples, and each sample becomes one capture byte, hence
        // frames × 2.
        toCaptureBytes(samples_.data(), frames * 2, captured_.data());
        capture_->deliver(captured_.data(), frames * 2);
    }
    return true;
}

void DiscPlayer::readerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        // Without a capture, the thread sleeps until a play starts or it must quit. With a
        // capture, each silence period that passes with neither delivers a silent chunk, outside
        // the lock.
        if (mode_ != DiscMode::Playing) {
            if (capture_ == nullptr) {
                wake_.wait(lock, [this] { return quit_ || mode_ == DiscMode::Playing; });
            } else if (!wake_.wait_for(lock, kSilencePeriod,
                                       [this] { return quit_ || mode_ == DiscMode::Playing; })) {
                lock.unlock();
                deliverSilence();
                lock.lock();
            }
            continue;
        }
        Notices notices;
        // Reaching toc_.end stops the drive and ends the play as successful; its notices are sent
        // below, after the lock is released.
        if (position_ >= toc_.end) {
            mode_ = DiscMode::Stopped;
            endPlayLocked(kMediaNoticeSuccessful, notices);
        } else {
            const int32_t sector = position_;
            // Reads at most four sectors and never past the end: with 2 sectors left, it reads 2.
            const auto sectors =
                static_cast<uint32_t>(std::min<int32_t>(kSectorsPerRead, toc_.end - sector));
            // The generation is saved before unlocking so that a command given during the read can
            // be noticed afterwards.
            const uint64_t generation = generation_;
            // reading_ marks source_ as in use outside the lock, and readDone_ wakes anyone
            // waiting for that to end.
            reading_ = true;
            lock.unlock();
            const bool ok = readChunk(sector, sectors);
            lock.lock();
            reading_ = false;
            readDone_.notify_all();
            // When a command moved or ended the play during the read, the result is dropped and
            // the position does not advance.
            if (generation != generation_) continue;
            if (ok) {
                position_ = sector + static_cast<int32_t>(sectors);
            } else {
                mode_ = DiscMode::Stopped;
                endPlayLocked(kMediaNoticeFailure, notices);
            }
        }
        // Notices go out only with the lock released, because a listener is never called while a
        // drive lock is held.
        if (notices.empty()) continue;
        lock.unlock();
        send(notices);
        lock.lock();
    }
}

}  // namespace lv
