/*
 * Resolves the output name to the file a video would create or replace by following symbolic links
 * one at a time from an absolute path, then decides whether that place may be used. A missing name
 * is usable with the mode a new file would get. An existing regular file that is not the input is
 * usable with its own permission bits. Anything else is refused or failed with a one-line message.
 */
#include "encode/output_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace lv::encode {

namespace {

constexpr int kMostLinks = 40;  // as the kernel follows them

// umask() can only be read by setting it, so it is set to 0 and put straight back; with a mask of
// 022 this gives 0644.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The symbolic link's target, or empty when it cannot be read.
std::string linkTarget(const std::string& link) {
    std::vector<char> text(4096);
    const ssize_t n = readlink(link.c_str(), text.data(), text.size());
    // A result that fills the whole buffer may be cut short, so it counts as unreadable, like an
    // error.
    if (n <= 0 || static_cast<size_t>(n) >= text.size()) return {};
    return std::string(text.data(), static_cast<size_t>(n));
}

}  // namespace

PlaceCheck checkOutputPlace(const std::string& output, const std::string& input,
                            OutputPlace& place, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path at = fs::absolute(output, ec);
    if (ec) at = output;
    struct stat info {};
    for (int links = 0;; ++links) {
        // lstat() sees the link itself, so each link is followed here; a name that does not exist,
        // a dangling link's target included, is a new file.
        if (lstat(at.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                error = "cannot write '" + output + "': " + std::strerror(errno);
                return PlaceCheck::Failed;
            }
            place = {at.lexically_normal().string(), false, newFileMode()};
            return PlaceCheck::Usable;
        }
        if (!S_ISLNK(info.st_mode)) break;
        const std::string next = linkTarget(at.string());
        // Once 40 links have been followed, a further one fails with ELOOP; an unreadable link
        // fails with EINVAL.
        if (next.empty() || links == kMostLinks) {
            error = "cannot write '" + output + "': " + std::strerror(next.empty() ? EINVAL : ELOOP);
            return PlaceCheck::Failed;
        }
        // A relative target is resolved against the directory holding the link.
        at = fs::path(next).is_absolute() ? fs::path(next) : at.parent_path() / next;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "'" + output + "' is not a regular file: name a new file or a video to replace";
        return PlaceCheck::Refused;
    }
    struct stat source {};
    // stat() follows the input's links, so the same file under any name matches by device and
    // inode; an input that cannot be stat'ed is not compared.
    if (stat(input.c_str(), &source) == 0 && source.st_dev == info.st_dev &&
        source.st_ino == info.st_ino) {
        error = "'" + output + "' is the input '" + input + "': name another output";
        return PlaceCheck::Refused;
    }
    place = {at.lexically_normal().string(), true, static_cast<mode_t>(info.st_mode & 07777)};
    return PlaceCheck::Usable;
}

}  // namespace lv::encode
