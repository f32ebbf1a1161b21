// Makes a small disc image for trying the CD player: make_cd_image OUTDIR [NAME]
//
// Writes NAME.bin (default "tones") and NAME.cue into OUTDIR: two audio tracks of generated
// sine tones, 3 and 2 seconds long, as raw 2352-byte sectors of 16-bit stereo at 44100 Hz.
#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/support/cd_image_writer.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_cd_image OUTDIR [NAME]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string name = argc == 3 ? argv[2] : "tones";
    const std::filesystem::path sheet = lv::test::writeToneImage(dir, name, {3 * 75, 2 * 75});
    std::printf("%s\n", sheet.string().c_str());
    return 0;
}
