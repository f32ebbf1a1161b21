/*
 * Writes every K-th displayed frame as a PNG file through libpng's simplified write API. open
 * checks that the folder can be used, records it and sizes a name buffer that is reused for every
 * file. Each write overload asks pathFor whether its frame number is due, then passes the pixels
 * to writePng with the matching format. finish then counts the file or, on a failure, keeps
 * libpng's message and turns exporting off, so every later write returns false at once.
 */
#include "app/frame_export.h"

#include <png.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace lv {

namespace {

// The widest int64, 20 characters with its sign, still fits: 7 + 20 + 4 + 1 = 32.
constexpr size_t kFileNameRoom = 32;  // "/frame-" + digits + ".png" + terminator

}  // namespace

bool FrameExporter::open(const std::string& directory, int32_t every, std::string& error) {
    // Reset first, so a failed open leaves the exporter inactive and holding no message from an
    // earlier one.
    active_ = false;
    error_.clear();
    if (every < 1) {
        error = "--dump-every must be at least 1";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec || !std::filesystem::is_directory(directory, ec)) {
        error = "cannot create the frame directory '" + directory + "'" + (ec ? ": " + ec.message() : "");
        return false;
    }
    // A throwaway file is created and removed so that a folder that cannot be written to fails
    // here, before the run, with errno's text.
    const std::string probe = directory + "/.lumivex98-write-test";
    FILE* file = std::fopen(probe.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write into the frame directory '" + directory + "': " + std::strerror(errno);
        return false;
    }
    std::fclose(file);
    std::remove(probe.c_str());

    // Kept absolute: the program may change its directory before the run.
    std::filesystem::path absolute = std::filesystem::absolute(directory, ec);
    // When the absolute path cannot be made, the name is kept as given.
    directory_ = ec ? directory : absolute.string();
    every_ = every;
    written_ = 0;
    // Sized once for the folder's name; snprintf in pathFor writes into this buffer and truncates
    // rather than overruns.
    path_.assign(directory_.size() + kFileNameRoom, '\0');
    active_ = true;
    return true;
}

const char* FrameExporter::pathFor(int64_t number) {
    // With every_ = 3, frames 0, 3, 6 and so on are due and 1, 2, 4 and 5 are skipped.
    if (!active_ || number % every_ != 0) return nullptr;
    std::snprintf(path_.data(), path_.size(), "%s/frame-%06" PRId64 ".png", directory_.c_str(), number);
    return path_.data();
}

bool FrameExporter::finish(bool written, const char* message) {
    if (!written) {
        // path_ still holds the name pathFor built for this frame, so the message names the file
        // that failed.
        error_ = std::string("cannot write '") + path_.data() + "': " + message;
        active_ = false;
        return false;
    }
    ++written_;
    return true;
}

bool FrameExporter::writePng(const char* path, int32_t width, int32_t height, uint32_t format, const void* pixels,
                             int32_t stride, const void* palette) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // A palette of 256 entries is used for indexed frames; RGB frames have no colour map.
    image.colormap_entries = palette != nullptr ? 256 : 0;
    const bool written = png_image_write_to_file(&image, path, 0, pixels, stride, palette) != 0;
    return finish(written, image.message);
}

bool FrameExporter::write(const PresentedFrame& frame) {
    if (!active_) return false;
    const char* path = pathFor(frame.number);
    // A frame that is not due counts as success, so the run goes on.
    if (path == nullptr) return true;
    return writePng(path, frame.width, frame.height, PNG_FORMAT_RGB_COLORMAP, frame.pixels, frame.pitch,
                    frame.palette);
}

bool FrameExporter::write(const PresentedRgbFrame& frame) {
    if (!active_) return false;
    const char* path = pathFor(frame.number);
    if (path == nullptr) return true;
    // RGB rows are packed tightly, three bytes a pixel, so the stride is width * 3.
    return writePng(path, frame.width, frame.height, PNG_FORMAT_RGB, frame.rgb, frame.width * 3, nullptr);
}

}  // namespace lv
