#pragma once
// A BIN/CUE image's two files, each opened once: the sheet and the data file it names. Both
// must be regular files (a FIFO or a device is refused without waiting on it). The image driver
// is then given a sheet of our own writing in a private folder, whose data file resolves to the
// very descriptor that was checked: what the driver reads is what passed the check, whatever
// the sheet's folder holds under other names.
#include <cstdint>
#include <string>

namespace lv {

class CheckedImage {
  public:
    CheckedImage() = default;
    CheckedImage(const CheckedImage&) = delete;
    CheckedImage& operator=(const CheckedImage&) = delete;
    ~CheckedImage() { close(); }

    // Reads and checks the sheet at `cuePath` and its data file, and writes the driver's copy.
    // False with `detail` saying why; nothing is left behind then.
    bool open(const std::string& cuePath, std::string& detail);
    // The sheet the image driver opens; valid between a successful open and close.
    const std::string& driverSheet() const { return driverSheet_; }
    size_t tracks() const { return tracks_; }
    uint32_t sectors() const { return sectors_; }
    // Removes the private folder and closes the data file; closing twice does nothing.
    void close();

  private:
    // The private folder with the checked data file in it, then the driver's sheet beside it.
    bool stage(const std::string& sheetText, std::string& detail);
    // Makes the private folder and puts the checked data file in it, each system its own way.
    bool stageData(std::string& detail);

    int dataFd_ = -1;
    std::string dataPath_;  // the checked data file as the sheet named it
    std::string folder_;
    std::string driverSheet_;
    size_t tracks_ = 0;
    uint32_t sectors_ = 0;
};

}  // namespace lv
