#pragma once
// Where the player's disc comes from: a drive or an image, read a few sectors at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/cd_player.h"

namespace lv {

constexpr uint32_t kFramesPerSector = 588;  // stereo sample frames in a 2352-byte sector
constexpr int32_t kLeadInSectors = 150;     // the two seconds before the first sector

class DiscSource {
  public:
    virtual ~DiscSource() = default;
    // Opens the drive or image and reads its table of contents. Returns Ok, NotReady (opened,
    // but there is no disc), NoDevice or BadImage; the reason of a failure is in `detail`.
    virtual CdResult open(DiscTracks& toc, std::string& detail) = 0;
    // Reads `sectors` audio sectors from `sector` on as interleaved 16-bit stereo samples
    // (kFramesPerSector frames each) into `out`. False when the disc cannot be read there.
    // Called on one thread at a time, while open.
    virtual bool read(int32_t sector, uint32_t sectors, int16_t* out) = 0;
    // Opens the door; the source is closed afterwards whatever the result. Returns Ok,
    // CannotEject, or NotOpen when the source was not open.
    virtual CdResult eject() = 0;
    // Closes the drive or image; closing a closed source does nothing.
    virtual void close() = 0;
};

struct DiscSourceSpec {
    bool image = false;  // true: `path` is a CUE sheet; false: a drive (empty for the default)
    std::string path;
};

// A source reading through libcdio.
std::unique_ptr<DiscSource> createCdioSource(const DiscSourceSpec& spec);

// True when libcdio finds at least one CD drive on the machine, with or without a disc.
bool cdDrivePresent();

}  // namespace lv
