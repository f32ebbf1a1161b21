#pragma once
// System services the core needs: directory search by wildcard.
#include <string>
#include <vector>

namespace lv {

class SystemServices {
public:
    virtual ~SystemServices() = default;
    // Names of the regular files in the current directory whose names match the wildcard
    // pattern ('*' and '?'), case-insensitively, sorted by name so that runs repeat. Called
    // at every engine start. A directory that cannot be read gives an empty list, and
    // `error` (when given) says why; loading then goes on with the built-in resources only.
    virtual std::vector<std::string> findFiles(const std::string& pattern, std::string* error = nullptr) = 0;
};

}  // namespace lv
