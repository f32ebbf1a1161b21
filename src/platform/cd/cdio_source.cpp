// The libcdio sources: a BIN/CUE image read directly, a drive read with error correction.
#include <cdio/cdio.h>
// After cdio.h.
#include <cdio/audio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <cstring>

#include "platform/cd/cue_sheet.h"
#include "platform/cd/disc_source.h"
#include "platform/cd/image_files.h"

namespace lv {

namespace {

// libcdio reports to stderr by default; the program reports failures itself.
void quietLog(cdio_log_level_t, const char*) {}

void quietenLibcdio() {
    static const bool once = [] {
        cdio_log_set_handler(&quietLog);
        return true;
    }();
    (void)once;
}

// Fills `toc` from the handle. False when there are no tracks (no disc).
bool readToc(CdIo_t* cdio, DiscTracks& toc) {
    toc = DiscTracks{};
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) return false;
    for (track_t t = first; t < first + count; ++t) {
        const lsn_t start = cdio_get_track_lsn(cdio, t);
        if (start == CDIO_INVALID_LSN) return false;
        toc.trackStarts.push_back(start);
    }
    const lsn_t end = cdio_get_disc_last_lsn(cdio);
    if (end == CDIO_INVALID_LSN || end <= toc.trackStarts.back()) return false;
    toc.end = end;
    return true;
}

class ImageSource : public DiscSource {
  public:
    explicit ImageSource(std::string cuePath) : cuePath_(std::move(cuePath)) {}
    ~ImageSource() override { close(); }

    CdResult open(DiscTracks& toc, std::string& detail) override {
        close();
        if (!check(detail)) return CdResult::BadImage;
        quietenLibcdio();
        cdio_ = cdio_open_cue(files_.driverSheet().c_str());
        if (cdio_ == nullptr) {
            close();
            detail = "the image driver cannot read it";
            return CdResult::BadImage;
        }
        if (!readToc(cdio_, toc) || toc.trackStarts.size() != tracks_ ||
            toc.end > static_cast<int32_t>(sectors_)) {
            close();
            detail = "the image driver reads a different table of contents";
            return CdResult::BadImage;
        }
        return CdResult::Ok;
    }

    bool read(int32_t sector, uint32_t sectors, int16_t* out) override {
        return cdio_ != nullptr &&
               cdio_read_audio_sectors(cdio_, out, sector, sectors) == DRIVER_OP_SUCCESS;
    }

    // An image has no door. The driver's own eject frees the handle's insides and leaves the
    // handle dangling, so it is never called: closing the image is the eject.
    CdResult eject() override {
        close();
        return CdResult::Ok;
    }

    void close() override {
        if (cdio_ != nullptr) cdio_destroy(cdio_);
        cdio_ = nullptr;
        files_.close();
    }

  private:
    // The sheet and its data file must pass our own check before the driver parses a copy.
    bool check(std::string& detail) {
        if (!files_.open(cuePath_, detail)) return false;
        tracks_ = files_.tracks();
        sectors_ = files_.sectors();
        return true;
    }

    std::string cuePath_;
    CheckedImage files_;
    CdIo_t* cdio_ = nullptr;
    size_t tracks_ = 0;
    uint32_t sectors_ = 0;
};

class DriveSource : public DiscSource {
  public:
    explicit DriveSource(std::string path) : path_(std::move(path)) {}
    ~DriveSource() override { close(); }

    CdResult open(DiscTracks& toc, std::string& detail) override {
        close();
        quietenLibcdio();
        cdio_ = cdio_open(path_.empty() ? nullptr : path_.c_str(), DRIVER_DEVICE);
        if (cdio_ == nullptr) {
            detail = path_.empty() ? "no CD drive found" : "cannot open '" + path_ + "'";
            return CdResult::NoDevice;
        }
        if (!readToc(cdio_, toc)) return CdResult::NotReady;
        drive_ = cdio_cddap_identify_cdio(cdio_, CDDA_MESSAGE_FORGETIT, nullptr);
        if (drive_ != nullptr && cdio_cddap_open(drive_) == 0)
            paranoia_ = cdio_paranoia_init(drive_);
        if (paranoia_ != nullptr)
            cdio_paranoia_modeset(paranoia_, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
        next_ = -1;
        return CdResult::Ok;
    }

    bool read(int32_t sector, uint32_t sectors, int16_t* out) override {
        if (cdio_ == nullptr) return false;
        if (paranoia_ == nullptr) {
            return cdio_read_audio_sectors(cdio_, out, sector, sectors) == DRIVER_OP_SUCCESS;
        }
        if (sector != next_) cdio_paranoia_seek(paranoia_, sector, SEEK_SET);
        for (uint32_t i = 0; i < sectors; ++i) {
            const int16_t* samples = cdio_paranoia_read_limited(paranoia_, nullptr, kRetries);
            if (samples == nullptr) return false;
            std::memcpy(out + i * kFramesPerSector * 2, samples, kFramesPerSector * 4);
        }
        next_ = sector + static_cast<int32_t>(sectors);
        return true;
    }

    // The driver frees the handle when the door opens, and on some failures only its
    // insides: the handle is never touched again after the call.
    CdResult eject() override {
        closeReader();
        if (cdio_ == nullptr) return CdResult::NotOpen;
        CdIo_t* handle = cdio_;
        cdio_ = nullptr;
        const driver_return_code_t result = cdio_eject_media(&handle);
        return result == DRIVER_OP_SUCCESS ? CdResult::Ok : CdResult::CannotEject;
    }

    void close() override {
        closeReader();
        if (cdio_ != nullptr) cdio_destroy(cdio_);
        cdio_ = nullptr;
    }

  private:
    static constexpr int kRetries = 5;

    void closeReader() {
        if (paranoia_ != nullptr) cdio_paranoia_free(paranoia_);
        paranoia_ = nullptr;
        if (drive_ != nullptr) cdio_cddap_close_no_free_cdio(drive_);
        drive_ = nullptr;
    }

    std::string path_;
    CdIo_t* cdio_ = nullptr;
    cdrom_drive_t* drive_ = nullptr;
    cdrom_paranoia_t* paranoia_ = nullptr;
    int32_t next_ = -1;  // the sector the error-correcting reader reads next
};

}  // namespace

bool cdDrivePresent() {
    char** drives = cdio_get_devices(DRIVER_DEVICE);
    const bool present = drives != nullptr && drives[0] != nullptr;
    if (drives != nullptr) cdio_free_device_list(drives);
    return present;
}

std::unique_ptr<DiscSource> createCdioSource(const DiscSourceSpec& spec) {
    if (spec.image) return std::make_unique<ImageSource>(spec.path);
    return std::make_unique<DriveSource>(spec.path);
}

}  // namespace lv
