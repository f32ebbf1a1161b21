// The render's picture queue: the engine's thread copying pictures in while the encoding
// thread reads them, with a failure on the encoding side in the middle. Run under
// ThreadSanitizer: any unsynchronised access between the two is reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "encode/picture_queue.h"

namespace lv::encode {
namespace {

constexpr int32_t kRowBytes = 48;
constexpr int32_t kRows = 16;

TEST(PictureQueueTsan, EveryPictureArrivesWholeAndInOrder) {
    std::vector<uint8_t> seen;
    bool whole = true;
    PictureQueue queue;
    queue.start(3, kRowBytes, kRows, [&](const QueuedPicture& picture) {
        for (uint8_t byte : picture.pixels) whole = whole && byte == picture.pixels[0];
        whole = whole && picture.palette[767] == picture.pixels[0];
        seen.push_back(picture.pixels[0]);
        return true;
    });
    std::vector<uint8_t> pixels(static_cast<size_t>(kRowBytes + 16) * kRows);
    std::vector<uint8_t> palette(768);
    for (int n = 0; n < 2000; ++n) {
        std::fill(pixels.begin(), pixels.end(), static_cast<uint8_t>(n));
        std::fill(palette.begin(), palette.end(), static_cast<uint8_t>(n));
        ASSERT_TRUE(queue.push(pixels.data(), kRowBytes + 16, palette.data()));
    }
    queue.drain();
    ASSERT_EQ(seen.size(), 2000u);
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], static_cast<uint8_t>(i));
    EXPECT_TRUE(whole);
}

TEST(PictureQueueTsan, AFailedEncodeStopsTheProducer) {
    int encoded = 0;
    PictureQueue queue;
    queue.start(4, kRowBytes, kRows, [&](const QueuedPicture&) { return ++encoded < 100; });
    std::vector<uint8_t> pixels(static_cast<size_t>(kRowBytes) * kRows);
    int pushed = 0;
    while (pushed < 100000 && queue.push(pixels.data(), kRowBytes, nullptr)) ++pushed;
    queue.drain();
    EXPECT_EQ(encoded, 100);
    EXPECT_LT(pushed, 100 + 4 + 1);
}

}  // namespace
}  // namespace lv::encode
