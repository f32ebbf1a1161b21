#pragma once
// The output file as the muxer writes it: a plain local file reached through our own write
// and seek callbacks, so the name is only ever a path (never a URL or a protocol) and a failed
// write keeps the system's reason.
#include <string>

struct AVIOContext;

namespace lv::encode {

class FileSink {
public:
    FileSink() = default;
    ~FileSink();
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    // Creates a temporary file beside `output` (its links followed) that close() renames over
    // it. False with a message when it cannot be written, or when `output` is refused: not a
    // regular file, or the `input` itself (see refused()).
    bool create(const std::string& output, const std::string& input, std::string& error);
    AVIOContext* io() const { return io_; }
    bool refused() const { return refused_; }
    // The temporary file while it is being written, else empty.
    const std::string& temporaryPath() const { return path_; }

    // Flushes, syncs, closes and renames the file into place. False when anything written
    // since create() failed to reach the file; the temporary file is then still there for
    // discard() to remove.
    bool close();
    // Closes without caring and deletes the temporary file; the output is left as it was.
    void discard();

    // The reason of the first failed write or seek ("No space left on device"), or empty.
    const std::string& failure() const { return failure_; }

private:
    static int writeCallback(void* opaque, uint8_t* data, int size);
    static int64_t seekCallback(void* opaque, int64_t offset, int whence);
    void freeIo();

    int fd_ = -1;
    AVIOContext* io_ = nullptr;
    std::string path_;    // the temporary file, absolute, until it is renamed or removed
    std::string target_;  // the file it replaces
    std::string failure_;
    bool refused_ = false;
};

}  // namespace lv::encode
