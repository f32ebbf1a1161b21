#include "platform/cd/disc_player.h"

namespace lv {

namespace {

using Notices = std::vector<std::pair<MediaNoticeTarget*, int32_t>>;

constexpr uint32_t kChunkFrames = DiscPlayer::kSectorsPerRead * kFramesPerSector;
constexpr size_t kErrorTextLength = 255;

}  // namespace

DiscPlayer::DiscPlayer(SourceFactory makeSource, AudioOutput& output, DiscCapture* capture)
    : makeSource_(std::move(makeSource)),
      output_(output),
      capture_(capture),
      samples_(kChunkFrames * 2),
      captured_(kChunkFrames * 2, 128) {}

DiscPlayer::~DiscPlayer() {
    closeAll();
}

void DiscPlayer::send(const Notices& notices) {
    for (const auto& [target, code] : notices) target->postMediaNotice(code);
}

void DiscPlayer::endPlayLocked(int32_t notice, Notices& out) {
    if (target_ != nullptr) out.emplace_back(target_, notice);
    target_ = nullptr;
}

// Ends any play and makes sure the reader is not inside the source.
void DiscPlayer::haltLocked(Notices& notices) {
    if (mode_ == DiscMode::Playing) mode_ = DiscMode::Stopped;
    ++generation_;
    endPlayLocked(kMediaNoticeAborted, notices);
}

int32_t DiscPlayer::readyLocked() const {
    if (!sharedOpen_) return kMediaNotOpen;
    if (doorOpen_ || !discIn_) return kMediaNotReady;
    return kMediaOk;
}

int32_t DiscPlayer::openShared() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sharedOpen_) return kMediaAlreadyOpen;
    std::unique_ptr<DiscSource> source = makeSource_();
    DiscToc toc;
    std::string detail;
    const int32_t opened = source->open(toc, detail);
    if (opened != kMediaOk && opened != kMediaNotReady) {
        lastDetail_ = detail;
        lastDetailResult_ = opened;
        return opened;
    }
    if (!output_.open(detail)) {
        source->close();
        lastDetail_ = detail;
        lastDetailResult_ = kMediaNoAudioOutput;
        return kMediaNoAudioOutput;
    }
    source_ = std::move(source);
    sharedOpen_ = true;
    discIn_ = opened == kMediaOk;
    doorOpen_ = false;
    toc_ = toc;
    sharedFormat_ = MediaTimeFormat::Milliseconds;
    mode_ = DiscMode::Stopped;
    position_ = discIn_ ? toc_.trackStarts.front() : 0;
    quit_ = false;
    reader_ = std::thread([this] { readerLoop(); });
    return kMediaOk;
}

int32_t DiscPlayer::statusMode(std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!sharedOpen_) return kMediaNotOpen;
    text = discModeText(doorOpen_, discIn_, mode_);
    return kMediaOk;
}

int32_t DiscPlayer::play(MediaNoticeTarget* target) {
    Notices notices;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (int32_t r = readyLocked(); r != kMediaOk) return r;
        if (target != nullptr) {
            endPlayLocked(kMediaNoticeSuperseded, notices);
            target_ = target;
        }
        mode_ = DiscMode::Playing;
    }
    wake_.notify_all();
    send(notices);
    return kMediaOk;
}

int32_t DiscPlayer::pause() {
    Notices notices;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (int32_t r = readyLocked(); r != kMediaOk) return r;
        if (mode_ != DiscMode::Playing) return kMediaOk;
        haltLocked(notices);
        mode_ = DiscMode::Paused;
    }
    send(notices);
    return kMediaOk;
}

int32_t DiscPlayer::stop() {
    Notices notices;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (int32_t r = readyLocked(); r != kMediaOk) return r;
        haltLocked(notices);
        mode_ = DiscMode::Stopped;
    }
    output_.flush();
    send(notices);
    return kMediaOk;
}

int32_t DiscPlayer::seekToStart() {
    Notices notices;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (int32_t r = readyLocked(); r != kMediaOk) return r;
        haltLocked(notices);
        mode_ = DiscMode::Stopped;
        position_ = toc_.trackStarts.front();
    }
    output_.flush();
    send(notices);
    return kMediaOk;
}

int32_t DiscPlayer::openDoor() {
    Notices notices;
    int32_t result = kMediaOk;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!sharedOpen_) return kMediaNotOpen;
        haltLocked(notices);
        mode_ = DiscMode::Stopped;
        readDone_.wait(lock, [this] { return !reading_; });
        result = source_->eject();
        std::string detail;
        if (result != kMediaOk && source_->open(toc_, detail) == kMediaOk) {
            position_ = toc_.trackStarts.front();  // the door stayed shut: the disc is still in
        } else {
            doorOpen_ = true;
            discIn_ = false;
        }
    }
    output_.flush();
    send(notices);
    return result;
}

void DiscPlayer::stopReader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (reader_.joinable()) reader_.join();
}

int32_t DiscPlayer::closeAll() {
    Notices notices;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        haltLocked(notices);
        devices_.clear();
    }
    stopReader();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (source_ != nullptr) source_->close();
        source_.reset();
        sharedOpen_ = false;
    }
    output_.close();
    send(notices);
    return kMediaOk;
}

int32_t DiscPlayer::positionSectors() {
    std::lock_guard<std::mutex> lock(mutex_);
    return position_;
}

std::string DiscPlayer::errorText(int32_t result) const {
    std::string text = mediaErrorText(result);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (result == lastDetailResult_ && !lastDetail_.empty()) text += " (" + lastDetail_ + ")";
    }
    if (text.size() > kErrorTextLength) text.resize(kErrorTextLength);
    return text;
}

}  // namespace lv
