#pragma once
// Where a video may be written: the name the user gave, with its symbolic links followed to the
// file they lead to. Only a regular file (or a name not yet taken) may be replaced, and never the
// input itself.
#include <sys/types.h>

#include <string>

namespace lv::encode {

struct OutputPlace {
    std::string target;  // absolute path of the file to create or replace, links followed
    bool exists = false;
    mode_t mode = 0;  // permission bits the finished file gets
};

enum class PlaceCheck { Usable, Refused, Failed };

// Checks `output` as the place for a video made from `input`. Refused (with a one-line message
// naming the output) for a FIFO, device, folder or socket and for the input under another name
// (same device and inode); Failed when the name cannot be looked up at all.
PlaceCheck checkOutputPlace(const std::string& output, const std::string& input,
                            OutputPlace& place, std::string& error);

}  // namespace lv::encode
