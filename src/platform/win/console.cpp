/*
 * Splits the wide command line with CommandLineToArgvW and converts each argument to UTF-8,
 * freeing the system's array with LocalFree. The console part tests each standard stream and
 * reopens on the parent's console only those that lead nowhere.
 */
#include "platform/win/console.h"

#include <cstdio>

#include "platform/win/wide_text.h"

#include <shellapi.h>  // after <windows.h>, which it needs

namespace lv {

namespace {

bool leadsSomewhere(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

std::vector<std::string> commandLineArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

void useParentConsole() {
    const bool output = leadsSomewhere(STD_OUTPUT_HANDLE);
    const bool errors = leadsSomewhere(STD_ERROR_HANDLE);
    // When both streams are usable, no console is attached; when there is no parent console,
    // AttachConsole fails and nothing changes.
    if (output && errors) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // The console shows UTF-8 as the program writes it.
    SetConsoleOutputCP(CP_UTF8);
    if (!output && std::freopen("CONOUT$", "w", stdout) == nullptr) return;
    if (!errors) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace lv
