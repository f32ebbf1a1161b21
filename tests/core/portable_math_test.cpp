#include "core/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace lv {
namespace {

template <typename T>
uint64_t bitsOf(T value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    return bits;
}

// FNV-1a over the bit patterns of sine and cosine at the arguments the picture uses: the sine
// table's steps and the 3D view's angles in tenths of a degree over two turns either way.
uint64_t fingerprint() {
    uint64_t hash = 1469598103934665603ULL;
    auto mix = [&hash](uint64_t bits) {
        for (int32_t i = 0; i < 8; ++i) {
            hash ^= (bits >> (8 * i)) & 0xFF;
            hash *= 1099511628211ULL;
        }
    };
    for (int32_t i = 0; i < 640; ++i) mix(bitsOf(portableSin(i * 0.03927)));
    for (int32_t tenth = -7200; tenth <= 7200; ++tenth) {
        const float radians = static_cast<float>(tenth) * 0.1f * 0.01745328f;
        mix(bitsOf(portableSin(radians)));
        mix(bitsOf(portableCos(radians)));
    }
    return hash;
}

TEST(PortableMath, SameBitsOnEveryPlatform) {
    // Recorded once; a C library, compiler or flag that changes one bit of one result shows here
    // before it shows as a different frame.
    EXPECT_EQ(fingerprint(), 0xc995fe573541b8a3ULL) << std::hex << fingerprint();
}

TEST(PortableMath, KnownValuesAndSpecialArguments) {
    EXPECT_EQ(portableSin(0.0), 0.0);
    EXPECT_TRUE(std::signbit(portableSin(-0.0)));
    EXPECT_EQ(portableCos(0.0), 1.0);
    EXPECT_EQ(portableSin(0.5f * 3.14159265358979f), 1.0f);
    EXPECT_EQ(portableCos(3.14159265358979f), -1.0f);
    EXPECT_NEAR(portableSin(1e7), std::sin(1e7), 1e-6);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(std::isnan(portableSin(bad)));
        EXPECT_TRUE(std::isnan(portableCos(bad)));
    }
}

#ifdef __GLIBC__
// glibc's double sine is within an ulp of the true value, so the sine table truncated to whole
// numbers comes out the same. Its float sine and cosine are not correctly rounded: about one
// result in seventy differs from ours in the last bit, never by more.
TEST(PortableMath, AgreesWithTheCLibraryToTheLastBit) {
    for (int32_t i = 0; i < 640; ++i) {
        EXPECT_EQ(static_cast<int32_t>(portableSin(i * 0.03927) * 128.0),
                  static_cast<int32_t>(std::sin(i * 0.03927) * 128.0)) << i;
    }
    for (int32_t tenth = -36000; tenth <= 36000; ++tenth) {
        const float radians = static_cast<float>(tenth) * 0.01f * 0.01745328f;
        EXPECT_LE(std::fabs(portableSin(radians) - std::sin(radians)),
                  std::nextafter(std::fabs(std::sin(radians)), 2.0f) - std::fabs(std::sin(radians)))
            << radians;
        EXPECT_LE(std::fabs(portableCos(radians) - std::cos(radians)),
                  std::nextafter(std::fabs(std::cos(radians)), 2.0f) - std::fabs(std::cos(radians)))
            << radians;
    }
    for (int32_t k = -2000; k <= 2000; ++k) {
        const double x = k * 0.7071;
        EXPECT_LE(std::fabs(portableSin(x) - std::sin(x)), 2.3e-16) << x;
        EXPECT_LE(std::fabs(portableCos(x) - std::cos(x)), 2.3e-16) << x;
    }
}
#endif

}  // namespace
}  // namespace lv
