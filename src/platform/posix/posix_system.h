#pragma once
#include "platform/system.h"

namespace lv {

// Directory search in the current directory with POSIX calls.
class PosixSystemServices : public SystemServices {
public:
    std::vector<std::string> findFiles(const std::string& pattern, std::string* error = nullptr) override;
};

// Case-insensitive wildcard match of '*' and '?'.
bool wildcardMatch(const char* pattern, const char* name);

}  // namespace lv
