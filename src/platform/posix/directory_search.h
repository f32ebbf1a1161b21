#pragma once
// The directory search of the system services, on its own so that a backend without the rest of
// the POSIX services (the browser's) can use it.
#include <string>
#include <vector>

#include "platform/system.h"

namespace lv {

// Names of the regular files in the current directory matching `pattern` ('*' and '?', any
// case), sorted case-insensitively; the matching names that are no file to read (folders,
// FIFOs, devices, link loops, dangling links) go to `skipped` with the reason. As
// SystemServices::findFiles.
std::vector<std::string> findMatchingFiles(const std::string& pattern, std::string* error = nullptr,
                                           std::vector<SkippedFile>* skipped = nullptr);

}  // namespace lv
