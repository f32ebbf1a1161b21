#pragma once
// The disc player over a BIN/CUE image written into a temporary folder, with an output that
// records what it is given as fast as it comes.
#include <chrono>
#include <mutex>
#include <thread>

#include "cd_fixture.h"
#include "platform/audio_output.h"
#include "platform/cd/disc_capture.h"
#include "platform/cd/disc_player.h"
#include "support/cd_image_writer.h"
#include "support/startup_temp_dir.h"

namespace lv::test {

class RecordingOutput : public AudioOutput {
  public:
    bool open(std::string&) override { return true; }
    void write(const int16_t* samples, uint32_t frames) override {
        std::lock_guard<std::mutex> lock(mutex_);
        written_.insert(written_.end(), samples, samples + 2 * frames);
    }
    void flush() override {}
    void close() override {}
    std::vector<int16_t> written() {
        std::lock_guard<std::mutex> lock(mutex_);
        return written_;
    }

  private:
    std::mutex mutex_;
    std::vector<int16_t> written_;
};

class CdImageTest : public CdTest {
  protected:
    static constexpr uint32_t kTrack1Sectors = 3 * 75;
    static constexpr uint32_t kTrack2Sectors = 2 * 75;

    void SetUp() override {
        CdTest::SetUp();
        sheet = writeToneImage(dir.path(), "tones", {kTrack1Sectors, kTrack2Sectors});
        usePlayerFor(sheet);
    }
    void TearDown() override {
        player.reset();
        CdTest::TearDown();
    }

    void usePlayerFor(const std::filesystem::path& cue) {
        player.reset();
        player = std::make_unique<DiscPlayer>(
            [cue] {
                return createCdioSource({true, cue.string()});
            },
            output, &capture);
        platform().cdDrive = player.get();
    }

    // Waits up to ten seconds of real time for a media notice; 0 when none came.
    int32_t waitForNotice() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<int32_t> codes = pumpNotices();
            if (!codes.empty()) return codes.front();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    }

    ScopedTempDir dir;
    std::filesystem::path sheet;
    RecordingOutput output;
    DiscCapture capture;
    std::unique_ptr<DiscPlayer> player;
};

}  // namespace lv::test
