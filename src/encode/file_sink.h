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

    // Creates or truncates the file. False with a message when it cannot be written.
    bool create(const std::string& path, std::string& error);
    AVIOContext* io() const { return io_; }

    // Flushes and closes. False when anything written since create() failed to reach the file;
    // the file is then still there for discard() to remove.
    bool close();
    // Closes without caring and deletes the file.
    void discard();

    // The reason of the first failed write or seek ("No space left on device"), or empty.
    const std::string& failure() const { return failure_; }

private:
    static int writeCallback(void* opaque, uint8_t* data, int size);
    static int64_t seekCallback(void* opaque, int64_t offset, int whence);
    void freeIo();

    int fd_ = -1;
    AVIOContext* io_ = nullptr;
    std::string path_;
    std::string failure_;
};

}  // namespace lv::encode
