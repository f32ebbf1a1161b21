#include "platform/common/file_version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

namespace lv {

namespace {

constexpr size_t kMaxFileBytes = 64u * 1024 * 1024;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kResourceDirectory = 2;
constexpr uint32_t kVersionType = 16;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr uint32_t kHighBit = 0x80000000u;
constexpr size_t kSectionHeaderBytes = 40;
constexpr size_t kFixedInfoBytes = 52;
// Type, name and language: the data entry sits below exactly three directories, so a walk
// that goes no deeper cannot be sent round a cycle.
constexpr int32_t kDirectoryLevels = 3;

// Little-endian reads from a byte range; every read is checked against its end.
class ByteView {
  public:
    ByteView(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    // True when `length` bytes from `offset` lie inside the view.
    bool holds(size_t offset, size_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    std::optional<uint16_t> u16(size_t offset) const {
        if (!holds(offset, 2)) return std::nullopt;
        return static_cast<uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
    }
    std::optional<uint32_t> u32(size_t offset) const {
        if (!holds(offset, 4)) return std::nullopt;
        return static_cast<uint32_t>(bytes_[offset]) |
               static_cast<uint32_t>(bytes_[offset + 1]) << 8 |
               static_cast<uint32_t>(bytes_[offset + 2]) << 16 |
               static_cast<uint32_t>(bytes_[offset + 3]) << 24;
    }
    ByteView sub(size_t offset, size_t length) const {
        return holds(offset, length) ? ByteView(bytes_ + offset, length) : ByteView(nullptr, 0);
    }
    size_t size() const { return size_; }

  private:
    const uint8_t* bytes_;
    size_t size_;
};

struct Section {
    uint32_t virtualAddress = 0;
    uint32_t virtualSize = 0;
    uint32_t rawSize = 0;
    uint32_t rawOffset = 0;
};

// What the headers tell: where the resources are and how addresses map to the file.
struct Image {
    uint32_t resourceRva = 0;
    uint32_t resourceSize = 0;
    std::vector<Section> sections;
};

// The file bytes that an image address range occupies: it must lie in one section's data.
ByteView mapRange(const ByteView& file, const Image& image, uint32_t rva, uint32_t length) {
    for (const Section& s : image.sections) {
        if (rva < s.virtualAddress) continue;
        uint64_t delta = rva - s.virtualAddress;
        uint64_t extent =
            s.virtualSize != 0 && s.virtualSize < s.rawSize ? s.virtualSize : s.rawSize;
        if (delta >= extent || length > extent - delta) continue;
        uint64_t offset = s.rawOffset + delta;
        if (offset > file.size()) continue;
        return file.sub(static_cast<size_t>(offset), length);
    }
    return ByteView(nullptr, 0);
}

bool readSections(const ByteView& file, size_t table, uint16_t count, Image& image) {
    if (!file.holds(table, count * kSectionHeaderBytes)) return false;
    image.sections.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        size_t at = table + i * kSectionHeaderBytes;
        image.sections.push_back(
            Section{*file.u32(at + 12), *file.u32(at + 8), *file.u32(at + 16), *file.u32(at + 20)});
    }
    return true;
}

// DOS header, PE signature, COFF header, optional header (PE32 or PE32+) and section table.
std::optional<Image> readHeaders(const ByteView& file) {
    if (file.u16(0) != uint16_t{0x5A4D}) return std::nullopt;  // "MZ"
    std::optional<uint32_t> peOffset = file.u32(0x3C);
    if (!peOffset || file.u32(*peOffset) != uint32_t{0x00004550}) return std::nullopt;  // "PE\0\0"
    size_t coff = size_t{*peOffset} + 4;
    std::optional<uint16_t> sectionCount = file.u16(coff + 2);
    std::optional<uint16_t> optionalSize = file.u16(coff + 16);
    if (!sectionCount || !optionalSize) return std::nullopt;
    size_t optional = coff + 20;
    std::optional<uint16_t> magic = file.u16(optional);
    size_t directories = 0;
    if (magic == kPe32Magic) {
        directories = 96;
    } else if (magic == kPe32PlusMagic) {
        directories = 112;
    } else {
        return std::nullopt;
    }
    std::optional<uint32_t> directoryCount = file.u32(optional + directories - 4);
    size_t resourceEntry = directories + kResourceDirectory * 8;
    if (!directoryCount || *directoryCount <= kResourceDirectory ||
        resourceEntry + 8 > *optionalSize)
        return std::nullopt;
    Image image;
    std::optional<uint32_t> rva = file.u32(optional + resourceEntry);
    std::optional<uint32_t> size = file.u32(optional + resourceEntry + 4);
    if (!rva || !size || *rva == 0 || *size == 0) return std::nullopt;
    image.resourceRva = *rva;
    image.resourceSize = *size;
    if (!readSections(file, optional + *optionalSize, *sectionCount, image)) return std::nullopt;
    return image;
}

struct DirectoryEntry {
    uint32_t name = 0;
    uint32_t target = 0;
};

// The first entry of the directory at `offset` (within the resource data) that matches:
// `id` < 0 takes any entry, otherwise the numbered entry with that id. `wantDirectory` says
// whether the entry must lead to a further directory or to a data entry.
std::optional<DirectoryEntry> findEntry(const ByteView& resources, uint32_t offset, int64_t id,
                                        bool wantDirectory) {
    std::optional<uint16_t> named = resources.u16(size_t{offset} + 12);
    std::optional<uint16_t> numbered = resources.u16(size_t{offset} + 14);
    if (!named || !numbered) return std::nullopt;
    size_t count = size_t{*named} + *numbered;
    for (size_t i = 0; i < count; ++i) {
        size_t at = size_t{offset} + 16 + i * 8;
        std::optional<uint32_t> name = resources.u32(at);
        std::optional<uint32_t> target = resources.u32(at + 4);
        if (!name || !target) return std::nullopt;
        bool isNumbered = (*name & kHighBit) == 0;
        if (id >= 0 && (!isNumbered || *name != id)) continue;
        if (((*target & kHighBit) != 0) != wantDirectory) continue;
        return DirectoryEntry{*name, *target & ~kHighBit};
    }
    return std::nullopt;
}

// Walks type 16, then the first name, then the first language down to the data entry, and
// returns the file bytes of the version resource.
ByteView findVersionResource(const ByteView& file, const Image& image) {
    ByteView resources = mapRange(file, image, image.resourceRva, image.resourceSize);
    if (resources.size() == 0) return resources;
    uint32_t directory = 0;
    for (int32_t level = 0; level < kDirectoryLevels; ++level) {
        bool last = level == kDirectoryLevels - 1;
        std::optional<DirectoryEntry> entry =
            findEntry(resources, directory, level == 0 ? int64_t{kVersionType} : -1, !last);
        if (!entry) return ByteView(nullptr, 0);
        directory = entry->target;
    }
    std::optional<uint32_t> dataRva = resources.u32(directory);
    std::optional<uint32_t> dataSize = resources.u32(size_t{directory} + 4);
    if (!dataRva || !dataSize) return ByteView(nullptr, 0);
    return mapRange(file, image, *dataRva, *dataSize);
}

// The VS_VERSIONINFO root block: its length, value length and type, the key
// "VS_VERSION_INFO" in UTF-16, padding to 32 bits, then the fixed file information.
bool readFixedInfo(const ByteView& block, uint32_t& most, uint32_t& least) {
    static constexpr char kKey[] = "VS_VERSION_INFO";
    std::optional<uint16_t> length = block.u16(0);
    std::optional<uint16_t> valueLength = block.u16(2);
    if (!length || !valueLength || *length > block.size() || *valueLength < kFixedInfoBytes)
        return false;
    ByteView root = block.sub(0, *length);
    for (size_t i = 0; i < sizeof(kKey); ++i) {
        if (root.u16(6 + 2 * i) != uint16_t{static_cast<unsigned char>(kKey[i])}) return false;
    }
    size_t fixed = (6 + 2 * sizeof(kKey) + 3) & ~size_t{3};
    if (!root.holds(fixed, kFixedInfoBytes) || root.u32(fixed) != kFixedInfoSignature) return false;
    most = *root.u32(fixed + 8);
    least = *root.u32(fixed + 12);
    return true;
}

}  // namespace

bool readFileVersionFromBytes(const uint8_t* bytes, size_t size, uint32_t& most, uint32_t& least) {
    if (bytes == nullptr) return false;
    ByteView file(bytes, size);
    std::optional<Image> image = readHeaders(file);
    if (!image) return false;
    ByteView block = findVersionResource(file, *image);
    return block.size() != 0 && readFixedInfo(block, most, least);
}

bool readFileVersion(const std::string& path, uint32_t& most, uint32_t& least) {
    // Non-blocking, so a FIFO by that name cannot hold the caller up; only regular files pass.
#ifdef _WIN32
    int fd = ::open(path.c_str(), O_RDONLY | O_BINARY);  // no CR LF translation; no FIFOs there
#else
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
#endif
    if (fd < 0) return false;
    struct stat info {};
    std::vector<uint8_t> bytes;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
              static_cast<uint64_t>(info.st_size) <= kMaxFileBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
    }
    ::close(fd);
    return ok && readFileVersionFromBytes(bytes.data(), bytes.size(), most, least);
}

}  // namespace lv
