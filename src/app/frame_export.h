#pragma once
// Writes displayed frames as PNG files: indexed (8 bits per pixel, with their palette) for the
// 8-bit output, RGB for the 3D view.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace lv {

class FrameExporter {
public:
    // Makes `directory` (and its parents) if missing and checks that a file can be written
    // there. `every` K writes frames K, 2K, 3K... False with a message when it cannot be used.
    bool open(const std::string& directory, int32_t every, std::string& error);

    bool active() const { return active_; }
    // Writes the frame as frame-NNNNNN.png when its number is due. On a failed write,
    // remembers the message, stops exporting and returns false.
    bool write(const PresentedFrame& frame);
    bool write(const PresentedRgbFrame& frame);

    const std::string& error() const { return error_; }
    int64_t framesWritten() const { return written_; }

private:
    // The file name for frame `number`, or null when that frame is not written.
    const char* pathFor(int64_t number);
    bool finish(bool written, const char* message);
    // Writes one PNG: indexed through `palette` (768 bytes) when given, else RGB.
    bool writePng(const char* path, int32_t width, int32_t height, uint32_t format, const void* pixels,
                  int32_t stride, const void* palette);

    bool active_ = false;
    int32_t every_ = 1;
    int64_t written_ = 0;
    std::string directory_;
    std::vector<char> path_;  // reused for every file name
    std::string error_;
};

}  // namespace lv
