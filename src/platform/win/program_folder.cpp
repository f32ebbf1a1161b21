#include "platform/win/program_folder.h"

#include <vector>

#include "platform/win/wide_text.h"

namespace lv {

std::string executableFolder() {
    // Long paths can pass MAX_PATH: grow the buffer until the whole name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) {
            std::wstring path(buffer.data(), n);
            const size_t slash = path.find_last_of(L"\\/");
            return slash == std::wstring::npos ? std::string() : narrow(path.substr(0, slash));
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace lv
