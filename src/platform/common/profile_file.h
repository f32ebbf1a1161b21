#pragma once
// The profile's file operations, one implementation per operating system: this folder's
// profile_file.cpp for POSIX systems, platform/win/profile_file.cpp for Windows.
#include <string>

namespace lv {

// Where the profile lives for this user; empty when no folder can be found.
std::string defaultProfilePath();

// Reads the whole profile file into `text`. A missing file gives empty text (true); anything
// but a regular file of at most 1 MB is refused, false with `error` set.
bool readProfileFile(const std::string& path, std::string& text, std::string* error);

// Writes `text` as the profile at `path` atomically, creating its folder when needed: a
// temporary file beside it reaches the disk and then replaces it. False with `error` set
// when it cannot; the old file is then left as it was.
bool replaceProfileFile(const std::string& path, const std::string& text, std::string* error);

}  // namespace lv
