#pragma once
// The tips file: one tip per line, read a line at a time and round and round.
#include <cstdint>
#include <cstdio>
#include <string>

namespace lv {

class TipsFile {
public:
    // Lines are read in pieces of at most this many characters; each piece counts as a line.
    static constexpr int32_t kLineLimit = 999;

    TipsFile() = default;
    ~TipsFile();
    TipsFile(const TipsFile&) = delete;
    TipsFile& operator=(const TipsFile&) = delete;

    // Opens "Tips.Txt" in the current folder, whatever the case of its name. False when
    // there is none or it cannot be opened.
    bool openInCurrentFolder();
    // Opens the file at `path`; false when it cannot be opened.
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }

    // ctime() of the open file's status-change time, trailing white space removed.
    std::string timeStamp() const;
    // Moves to a byte offset from the start; false when the seek fails.
    bool seek(int64_t offset);
    // The byte offset after the last line read.
    int64_t position() const;

    enum class Read { Tip, NoTips, RewindFailed };
    // Reads lines until one is a tip: a line that does not start with a blank, a tab, a line
    // feed or ';'. At the end of the file reading goes on from its top. The tip is stored
    // unchanged, its line feed included. A file with no tip line at all gives NoTips after
    // one pass over it instead of looping; RewindFailed when going back to the top fails.
    Read nextTip(std::string& tip);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace lv
