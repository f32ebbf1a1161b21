#pragma once
// Puts the process on SDL's offscreen video driver unless a driver was named, and gives
// that driver the private runtime folder it needs.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace lv::test {

inline void useOffscreenDisplay() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime != nullptr && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 0777) == 0700) {
        return;
    }
    static std::string folder = "/tmp/lumivex98-runtime-XXXXXX";
    if (mkdtemp(folder.data()) != nullptr) setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace lv::test
