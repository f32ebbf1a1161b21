// The files of a BIN/CUE image: the data file the sheet names is the one read, whatever else
// the folder holds; a FIFO or a device is refused without waiting on it; a sheet saved with a
// byte-order mark opens.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <thread>

#include "platform/cd/disc_source.h"
#include "support/cd_image_writer.h"
#include "support/environment.h"
#include "support/startup_temp_dir.h"

namespace lv::test {
namespace {

struct Opened {
    CdResult result = CdResult::Ok;
    std::string detail;
    DiscTracks toc;
    std::vector<int16_t> firstSector;
};

// Opens the image and reads its first sector, on a thread of its own: an open that waits on a
// FIFO is a failure, and the FIFO is then given a writer so the thread can end.
Opened openImage(const std::filesystem::path& cue, [[maybe_unused]] const std::filesystem::path& fifo = {}) {
    auto task = std::async(std::launch::async, [cue] {
        Opened o;
        std::unique_ptr<DiscSource> source = createCdioSource({true, cue.string()});
        o.result = source->open(o.toc, o.detail);
        if (o.result == CdResult::Ok) {
            o.firstSector.resize(kFramesPerSector * 2);
            if (!source->read(0, 1, o.firstSector.data())) o.firstSector.clear();
        }
        return o;
    });
    if (task.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "opening " << cue << " waits";
#ifndef _WIN32
        if (!fifo.empty()) {
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
#endif
    }
    return task.get();
}

std::vector<int16_t> firstToneSector(const std::vector<uint32_t>& tracks) {
    const std::vector<uint8_t> bytes = toneImageBytes(tracks);
    std::vector<int16_t> samples(kFramesPerSector * 2);
    std::memcpy(samples.data(), bytes.data(), kImageSectorBytes);
    return samples;
}

void writeSheet(const std::filesystem::path& path, const std::string& text) {
    writeFile(path, text.data(), text.size());
}

TEST(CdImageFiles, TheDataFileTheSheetNamesIsTheOneRead) {
    ScopedTempDir dir;
    writeToneImage(dir.path(), "real", {150, 75});
    // A file beside the sheet under the sheet's own name, with other sound and other tracks.
    writeToneImage(dir.path(), "other", {300});
    const std::vector<uint8_t> silence(300 * kImageSectorBytes, 0);
    writeFile(dir.path() / "other.bin", silence.data(), silence.size());
    writeSheet(dir.path() / "other.cue", toneImageSheet("real.bin", {150, 75}));

    const Opened o = openImage(dir.path() / "other.cue");
    ASSERT_EQ(o.result, CdResult::Ok) << o.detail;
    EXPECT_EQ(o.toc.trackStarts.size(), 2u);
    EXPECT_EQ(o.firstSector, firstToneSector({150, 75}));
}

TEST(CdImageFiles, AFifoOrDeviceIsRefusedWithoutWaiting) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs and device nodes are POSIX";
#else
    ScopedTempDir dir;
    writeToneImage(dir.path(), "tones", {150});
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.bin").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.cue").c_str(), 0600), 0);
    // The sheet's own name with .bin is a FIFO; the sheet names the real data file.
    writeSheet(dir.path() / "pipe-named.cue", toneImageSheet("tones.bin", {150}));
    ASSERT_EQ(::mkfifo((dir.path() / "pipe-named.bin").c_str(), 0600), 0);
    ::symlink("/dev/zero", (dir.path() / "zero.bin").c_str());

    struct Case {
        const char* sheet;
        const char* dataName;  // written into the sheet, or null to use the file as it is
        const char* fifo;
        CdResult expected;
    };
    const Case cases[] = {
        {"data-fifo.cue", "pipe.bin", "pipe.bin", CdResult::BadImage},
        {"data-device.cue", "zero.bin", "", CdResult::BadImage},
        {"pipe.cue", nullptr, "pipe.cue", CdResult::BadImage},
        {"pipe-named.cue", nullptr, "pipe-named.bin", CdResult::Ok},
    };
    for (const Case& c : cases) {
        if (c.dataName != nullptr) {
            writeSheet(dir.path() / c.sheet, toneImageSheet(c.dataName, {150}));
        }
        const Opened o = openImage(dir.path() / c.sheet, dir.path() / c.fifo);
        EXPECT_EQ(o.result, c.expected) << c.sheet << ": " << o.detail;
        if (c.expected == CdResult::Ok) {
            EXPECT_EQ(o.firstSector, firstToneSector({150})) << c.sheet;
        } else {
            EXPECT_NE(o.detail.find("not a regular file"), std::string::npos)
                << c.sheet << ": " << o.detail;
        }
    }
#endif
}

TEST(CdImageFiles, ASheetWithAByteOrderMarkOpens) {
    ScopedTempDir dir;
    writeToneImage(dir.path(), "tones", {150, 75});
    writeSheet(dir.path() / "marked.cue", "\xEF\xBB\xBF" + toneImageSheet("tones.bin", {150, 75}));
    const Opened o = openImage(dir.path() / "marked.cue");
    ASSERT_EQ(o.result, CdResult::Ok) << o.detail;
    EXPECT_EQ(o.toc.trackStarts, (std::vector<int32_t>{0, 150}));
    EXPECT_EQ(o.firstSector, firstToneSector({150, 75}));
}

// Points the temporary folder at a folder of the test's own while it lives, so that images
// other tests open at the same time (the tests run side by side in processes of their own) do
// not show in its count. On Windows the tests run one after another in one process, and the
// folder stays where it is.
class OwnTemporaryFolder {
public:
    explicit OwnTemporaryFolder([[maybe_unused]] const std::filesystem::path& folder) {
#ifndef _WIN32
        std::filesystem::create_directory(folder);
        const char* value = std::getenv("TMPDIR");
        saved_ = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        setEnvironment("TMPDIR", folder.string());
#endif
    }
    ~OwnTemporaryFolder() {
#ifndef _WIN32
        if (saved_) setEnvironment("TMPDIR", *saved_);
        else unsetEnvironment("TMPDIR");
#endif
    }
    OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
    OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

private:
    std::optional<std::string> saved_;
};

TEST(CdImageFiles, ThePrivateCopyIsGoneWhenTheImageCloses) {
    ScopedTempDir dir;
    const std::filesystem::path sheet = writeToneImage(dir.path(), "tones", {150});
    const OwnTemporaryFolder temporary(dir.path() / "temporary");
    auto count = [] {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
            n += e.path().filename().string().rfind("lumivex98-image-", 0) == 0;
        return n;
    };
    const size_t before = count();
    {
        std::unique_ptr<DiscSource> source = createCdioSource({true, sheet.string()});
        DiscTracks toc;
        std::string detail;
        ASSERT_EQ(source->open(toc, detail), CdResult::Ok) << detail;
        EXPECT_EQ(count(), before + 1);
        source->close();
        EXPECT_EQ(count(), before);
        ASSERT_EQ(source->open(toc, detail), CdResult::Ok) << detail;
    }
    EXPECT_EQ(count(), before);
}

}  // namespace
}  // namespace lv::test
