// Windows' side of platform/common/profile_file.h, built into the common library in place of
// the POSIX one: the profile in %APPDATA%\Lumivex98, written to a temporary file beside it that
// is flushed to the disk and then swapped in with ReplaceFileW (MoveFileExW for a first save).
#include "platform/common/profile_file.h"

#include <cstdint>

#include "platform/win/wide_text.h"

#include <shlobj.h>  // after <windows.h>, which it needs

namespace lv {

namespace {

// readProfileFile refuses a profile above this size before allocating any text for it.
constexpr uint64_t kMaxProfileBytes = 1024 * 1024;
// Temporary files are "<profile>.new-<process id>"; one left by a save that was cut short is
// removed by a later save once it is older than ten minutes.
constexpr const wchar_t* kTemporaryMark = L".new-";
// Ten minutes in FILETIME units of 100 ns: 10 × 60 × 10,000,000 = 6,000,000,000.
constexpr uint64_t kStaleAfter100ns = 10ULL * 60 * 10000000;

// Closes a handle on destruction unless it is null or INVALID_HANDLE_VALUE; close() returns
// CloseHandle's result and leaves the handle invalid, so the destructor does nothing more.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }
    bool close() {
        const bool ok = CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

// Always returns false, so callers can return it; the message joins what, the path and the
// system's text, as in "cannot write <path>: <text>".
bool fail(std::string* error, const char* what, const std::string& path, DWORD code) {
    if (error != nullptr) *error = std::string(what) + " " + path + ": " + systemErrorText(code);
    return false;
}

size_t lastSeparator(const std::wstring& path) { return path.find_last_of(L"\\/"); }

// Creates `folder` and every missing folder above it ("C:\a\b", "\\server\share\a", "a\b").
bool makeFolders(const std::wstring& folder, std::string* error) {
    if (folder.empty()) return true;
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A file by that name takes the folder's place, so this fails with ERROR_DIRECTORY.
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || fail(error, "cannot create", narrow(folder), ERROR_DIRECTORY);
    }
    const size_t slash = lastSeparator(folder);
    // Parents are made first; slash > 0 stops at a leading separator, so "\a" does not recurse on
    // an empty name.
    if (slash != std::wstring::npos && slash > 0 && !makeFolders(folder.substr(0, slash), error)) return false;
    // ERROR_ALREADY_EXISTS also counts as success, for a folder made by someone else after the
    // check above.
    if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return true;
    return fail(error, "cannot create", narrow(folder), GetLastError());
}

uint64_t ticks(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

void removeStrayTemporaries(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW((path + kTemporaryMark + L"*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const size_t slash = lastSeparator(path);
    // cFileName holds only the name, so the folder and its trailing separator are put back before
    // deleting; the folder is empty when the path has no separator.
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    do {
        const bool plainFile = (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
        if (plainFile && ticks(found.ftLastWriteTime) + kStaleAfter100ns < ticks(now))
            DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

// CoTaskMemFree accepts null, so the buffer is freed whether or not the lookup succeeded; when
// neither source gives a folder, the path is empty.
std::string defaultProfilePath() {
    PWSTR appData = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &appData)))
        folder = narrow(appData);
    CoTaskMemFree(appData);
    if (folder.empty()) {
        const wchar_t* variable = _wgetenv(L"APPDATA");
        if (variable != nullptr) folder = narrow(variable);
    }
    return folder.empty() ? std::string() : folder + "\\Lumivex98\\lumivex98.ini";
}

bool readProfileFile(const std::string& path, std::string& text, std::string* error) {
    text.clear();
    // These share modes let other processes write, rename or delete the file while it is being
    // read.
    Handle file(CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD code = GetLastError();
        // A missing file or folder is success with empty text, so a first run starts with no
        // profile.
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
        return fail(error, "cannot read", path, code);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // Pipes, devices and folders are refused before their size is trusted.
    if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        if (error != nullptr) *error = "cannot read " + path + ": not a regular file";
        return false;
    }
    const uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > kMaxProfileBytes) {
        if (error != nullptr) *error = "cannot read " + path + ": larger than 1 MB";
        return false;
    }
    text.resize(static_cast<size_t>(size));
    DWORD got = 0;
    size_t done = 0;
    // A failed or empty read ends the loop and the text is cut to what arrived, so a file that
    // shrank gives shorter text rather than an error.
    while (done < text.size() && ReadFile(file.get(), text.data() + done, static_cast<DWORD>(text.size() - done), &got, nullptr) &&
           got > 0) {
        done += got;
    }
    text.resize(done);
    return true;
}

bool replaceProfileFile(const std::string& path, const std::string& text, std::string* error) {
    const std::wstring target = widen(path);
    const size_t slash = lastSeparator(target);
    if (slash != std::wstring::npos && !makeFolders(target.substr(0, slash), error)) return false;
    removeStrayTemporaries(target);
    // The process id in the name keeps two processes saving at once from sharing one temporary
    // file.
    const std::wstring temporary = target + kTemporaryMark + std::to_wstring(GetCurrentProcessId());
    // CREATE_ALWAYS empties a temporary already there with this name; share mode 0 keeps others
    // out until it is closed.
    Handle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return fail(error, "cannot write", path, GetLastError());
    DWORD wrote = 0;
    bool ok = WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr) &&
              wrote == text.size() && FlushFileBuffers(file.get());
    // The code is taken now, before CloseHandle can change GetLastError.
    DWORD code = ok ? 0 : GetLastError();
    // A failed close fails the save too, but an earlier error is the one reported.
    if (!file.close() && ok) {
        ok = false;
        code = GetLastError();
    }
    if (ok) {
        // ReplaceFileW keeps the old file's attributes and security; it needs a file to
        // replace, so the first save moves the new one into place instead.
        ok = ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
        // The fallback move runs when the target is missing; MOVEFILE_WRITE_THROUGH returns only
        // once the move is on disk.
        if (!ok && (GetLastError() == ERROR_FILE_NOT_FOUND || GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES))
            ok = MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!ok) code = GetLastError();
    }
    if (!ok) {
        // The temporary is removed at once instead of waiting for removeStrayTemporaries; the old
        // profile stays as it was.
        DeleteFileW(temporary.c_str());
        return fail(error, "cannot write", path, code);
    }
    return true;
}

}  // namespace lv
