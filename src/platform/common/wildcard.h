#pragma once
// File name patterns and the order of names, as the directory search takes them.
#include <string>
#include <vector>

namespace lv {

// Case-insensitive wildcard match of '*' and '?'.
bool wildcardMatch(const char* pattern, const char* name);

// Case-insensitive order of names; names that differ only in case in their byte order.
bool lessCaseInsensitive(const std::string& a, const std::string& b);

// Sorts names case-insensitively; names that differ only in case in their byte order.
void sortNamesCaseInsensitive(std::vector<std::string>& names);

}  // namespace lv
