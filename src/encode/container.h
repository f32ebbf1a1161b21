#pragma once
// Which container and encoders an output file gets, by the extension of its name.
#include <string>

namespace lv {

struct ContainerChoice {
    const char* extension;     // ".mp4"
    const char* muxer;         // the muxer's short name
    const char* videoEncoder;  // encoder names, as the codec library knows them
    const char* audioEncoder;
};

// The choice for `path`, matched case-insensitively on its extension; null when the
// extension names no container we write.
const ContainerChoice* containerFor(const std::string& path);

// The extensions we write, for messages: ".mp4, .mkv or .webm".
const char* knownContainers();

}  // namespace lv
