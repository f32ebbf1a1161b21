/*
 * Maps an output path's extension, compared without regard to case, to a muxer and a video and
 * audio encoder from a fixed table; containerFor returns a pointer into that static table, so it
 * stays valid for the program's life.
 */
#include "encode/container.h"

#include <strings.h>

#include <iterator>

namespace lv {

namespace {

constexpr ContainerChoice kContainers[] = {
    {".mp4", "mp4", "libx264", "aac"},
    {".mkv", "matroska", "libx264", "aac"},
    {".webm", "webm", "libvpx-vp9", "libopus"},
};

}  // namespace

const ContainerChoice* containerFor(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // The dot must come after the last slash, so "dir.v/name" and "name" give null; the extension
    // keeps its dot to match the table.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
    const char* extension = path.c_str() + dot;
    for (const ContainerChoice& choice : kContainers) {
        if (strcasecmp(extension, choice.extension) == 0) return &choice;
    }
    return nullptr;
}

// Kept by hand: it must change whenever kContainers does.
const char* knownContainers() {
    return ".mp4, .mkv or .webm";
}

}  // namespace lv
