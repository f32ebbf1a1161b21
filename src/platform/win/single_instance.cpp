/*
 * The process that creates a named mutex first becomes the first copy for the session; it also
 * makes an auto-reset event and a one-word shared mapping holding its process id. A later copy
 * reads that id, lets that process take the foreground, raises its windows, sets the event and
 * closes its own handles. The first copy polls the event through takeRaiseRequest.
 */
#include "platform/win/single_instance.h"

#include <cstdint>

#include "platform/win/wide_text.h"

namespace lv {

namespace {

// A backslash would split the name into namespace levels, so it becomes '_' as control characters
// do: "a\b" with ".raise" gives "Local\a_b.raise".
std::wstring objectName(const std::string& name, const wchar_t* suffix) {
    std::wstring wide = widen(name);
    for (wchar_t& c : wide) {
        if (c == L'\\' || c < 0x20) c = L'_';
    }
    return L"Local\\" + wide + suffix;
}

struct RaiseSearch {
    DWORD processId;
    bool found;
};

BOOL CALLBACK raiseIfOwned(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<RaiseSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Skips other processes' windows, hidden ones and owned ones such as dialogs; returning TRUE
    // keeps EnumWindows going, so every main window is raised.
    if (owner != search.processId || !IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return TRUE;
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    search.found = true;
    return TRUE;
}

// The first copy's process id, published a moment after it took the mutex: a later copy
// that starts in that moment waits for it, up to a second.
DWORD readOwner(const std::wstring& name) {
    // 20 tries 50 ms apart, about a second; a missing mapping, or one that still holds 0, counts
    // as not yet published.
    for (int attempt = 0; attempt < 20; ++attempt) {
        HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
        if (mapping != nullptr) {
            const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(uint32_t));
            const DWORD id = view != nullptr ? *static_cast<const volatile uint32_t*>(view) : 0;
            if (view != nullptr) UnmapViewOfFile(view);
            CloseHandle(mapping);
            if (id != 0) return id;
        }
        Sleep(50);
    }
    return 0;
}

}  // namespace

bool raiseWindowsOf(unsigned long processId) {
    RaiseSearch search{processId, false};
    EnumWindows(raiseIfOwned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

WinSingleInstance::~WinSingleInstance() {
    if (ownerView_ != nullptr) UnmapViewOfFile(ownerView_);
    for (void* handle : {owner_, raise_, mutex_}) {
        if (handle != nullptr) CloseHandle(handle);
    }
}

InstanceRole WinSingleInstance::claimSingleInstance(const std::string& name) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, objectName(name, L".instance").c_str());
    if (mutex == nullptr) return InstanceRole::Alone;
    // Another copy is first; closing this handle at once leaves that copy the only holder of the
    // mutex.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        const DWORD first = readOwner(objectName(name, L".owner"));
        if (first != 0) {
            AllowSetForegroundWindow(first);
            raiseWindowsOf(first);
        }
        HANDLE raise = OpenEventW(EVENT_MODIFY_STATE, FALSE, objectName(name, L".raise").c_str());
        if (raise != nullptr) {
            SetEvent(raise);
            CloseHandle(raise);
        }
        return InstanceRole::Second;
    }
    mutex_ = mutex;
    raise_ = CreateEventW(nullptr, FALSE, FALSE, objectName(name, L".raise").c_str());
    owner_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(uint32_t),
                                objectName(name, L".owner").c_str());
    if (owner_ != nullptr) ownerView_ = MapViewOfFile(owner_, FILE_MAP_WRITE, 0, 0, sizeof(uint32_t));
    // The id is written last, so a later copy that reads a nonzero id finds the mutex and event
    // already made. An object that fails to be created leaves its member null, and the role is
    // still First.
    if (ownerView_ != nullptr) *static_cast<volatile uint32_t*>(ownerView_) = GetCurrentProcessId();
    return InstanceRole::First;
}

bool WinSingleInstance::takeRaiseRequest() {
    // A zero timeout never blocks; a successful wait resets the auto-reset event, so several sets
    // before one call count once.
    return raise_ != nullptr && WaitForSingleObject(raise_, 0) == WAIT_OBJECT_0;
}

}  // namespace lv
