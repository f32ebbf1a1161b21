#include "platform/sdl/picture_scaler.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace lv {

namespace {

uint32_t* texelRowOf(uint8_t* base, int32_t pitch, int32_t y) {
    return reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * static_cast<size_t>(pitch));
}

int32_t pictureRowOf(int32_t y, int32_t height, const ScaledArea& area) {
    return static_cast<int32_t>(int64_t{y} * height / area.height);
}

uint32_t texelOf(const uint8_t* rgb, const TexelLayout& layout) {
    return layout.opaque | (uint32_t{rgb[0]} << layout.redShift) | (uint32_t{rgb[1]} << layout.greenShift) |
           (uint32_t{rgb[2]} << layout.blueShift);
}

// How the red, green, blue bytes of the 3D frame become texels: a layout with red, green and
// blue at 16, 8, 0 (or 0, 8, 16) takes each pixel from one four-byte load.
enum class RgbOrder { RedHigh, RedLow, Other };

RgbOrder orderOf(const TexelLayout& layout) {
    if constexpr (std::endian::native != std::endian::little) return RgbOrder::Other;
    if (layout.greenShift != 8) return RgbOrder::Other;
    if (layout.redShift == 16 && layout.blueShift == 0) return RgbOrder::RedHigh;
    if (layout.redShift == 0 && layout.blueShift == 16) return RgbOrder::RedLow;
    return RgbOrder::Other;
}

// The pixel at `s` and the byte after it, read at once; the caller keeps that byte inside the
// picture.
uint32_t fourBytesAt(const uint8_t* s) {
    uint32_t four;
    std::memcpy(&four, s, sizeof four);
    return four;
}

// Texel rows come in runs that show the same picture row: the first two of a run are written
// in one pass (`second` is null when the run has one row), the rest copied from the first.
template <typename MakeRows>
void scaleRows(int32_t height, const ScaledArea& area, uint8_t* dest, int32_t destPitch, MakeRows makeRows) {
    const size_t rowBytes = static_cast<size_t>(area.width) * sizeof(uint32_t);
    int32_t y = 0;
    while (y < area.height) {
        const int32_t sy = pictureRowOf(y, height, area);
        int32_t end = y + 1;
        while (end < area.height && pictureRowOf(end, height, area) == sy) ++end;
        uint32_t* first = texelRowOf(dest, destPitch, y);
        makeRows(sy, first, end - y > 1 ? texelRowOf(dest, destPitch, y + 1) : nullptr);
        for (int32_t k = y + 2; k < end; ++k) std::memcpy(texelRowOf(dest, destPitch, k), first, rowBytes);
        y = end;
    }
}

int32_t pictureColumnOf(int32_t x, int32_t width, const ScaledArea& area) {
    return static_cast<int32_t>(int64_t{x} * width / area.width);
}

// The same stores into `first` and, when it is not null, into `second`.
template <typename Store>
void storeBoth(uint32_t* first, uint32_t* second, Store store) {
    store(first);
    if (second != nullptr) store(second);
}

#if defined(__SSE2__)
// Four texels, each twice: eight texels at `d` in two 16-byte stores.
inline void storeDoubled(uint32_t* d, uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3) {
    const __m128i low = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t0)), _mm_cvtsi32_si128(static_cast<int>(t1)));
    const __m128i high = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t2)), _mm_cvtsi32_si128(static_cast<int>(t3)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi32(low, low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4), _mm_unpacklo_epi32(high, high));
}
#endif

// Twice as wide: four pixels at a time in 16-byte stores where the processor has them.
template <typename TexelAt>
void doubleRow(int32_t width, uint32_t* d, uint32_t* second, TexelAt texelAt) {
    int32_t x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= width; x += 4) {
        const uint32_t t0 = texelAt(x), t1 = texelAt(x + 1), t2 = texelAt(x + 2), t3 = texelAt(x + 3);
        storeBoth(d + 2 * x, second == nullptr ? nullptr : second + 2 * x,
                  [&](uint32_t* out) { storeDoubled(out, t0, t1, t2, t3); });
    }
#endif
    for (; x < width; ++x) {
        const uint64_t pair = uint64_t{texelAt(x)} * 0x100000001u;
        storeBoth(d + 2 * x, second == nullptr ? nullptr : second + 2 * x,
                  [&](uint32_t* out) { std::memcpy(out, &pair, sizeof pair); });
    }
}

#if defined(__SSE2__) && defined(__GNUC__)
#define LV_SCALER_SSSE3 1
bool startsOnSixteen(const uint32_t* row) {
    return reinterpret_cast<uintptr_t>(row) % 16 == 0;
}

// Four red, green, blue pixels (12 bytes of one 16-byte load) become four texels in one byte
// shuffle, then each is doubled across: eight texels at `d` (and at `second`). `order` picks
// the shuffle; the caller leaves at least 16 bytes from `s` inside the picture.
//
// Rows that start on a 16-byte boundary are written with streaming stores. The enlarged frame
// is several times larger than the caches and only written here, so stores that go around the
// caches spare the read of every line before its write and leave the caches to the drawing;
// the caller fences them before the frame is handed on.
template <bool Streaming>
__attribute__((target("ssse3"))) int32_t doubleRgbFoursSsse3(const uint8_t* s, int32_t width,
                                                             RgbOrder order, uint32_t opaque,
                                                             uint32_t* d, uint32_t* second) {
    const __m128i shuffle = order == RgbOrder::RedHigh
                                ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                                : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(opaque));
    const auto store = [](uint32_t* out, __m128i texels) {
        if constexpr (Streaming) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(out), texels);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), texels);
        }
    };
    int32_t x = 0;
    for (; 3 * x + 16 <= 3 * width; x += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x));
        const __m128i texels = _mm_or_si128(_mm_shuffle_epi8(bytes, shuffle), alpha);
        const __m128i low = _mm_unpacklo_epi32(texels, texels);
        const __m128i high = _mm_unpackhi_epi32(texels, texels);
        storeBoth(d + 2 * x, second == nullptr ? nullptr : second + 2 * x, [&](uint32_t* out) {
            store(out, low);
            store(out + 4, high);
        });
    }
    return x;
}

int32_t doubleRgbFours(const uint8_t* s, int32_t width, RgbOrder order, uint32_t opaque,
                       uint32_t* d, uint32_t* second) {
    if (startsOnSixteen(d) && (second == nullptr || startsOnSixteen(second))) {
        return doubleRgbFoursSsse3<true>(s, width, order, opaque, d, second);
    }
    return doubleRgbFoursSsse3<false>(s, width, order, opaque, d, second);
}

bool hasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

// One row of texels, each picture pixel repeated `factor` times, into `row` and, when not null,
// `second`; the common factors are spelled out so that the compiler keeps the texel in a
// register and unrolls the stores. A factor of 0 is a stretch by a fraction: each texel takes
// the pixel under its left edge.
template <typename TexelAt>
void widenRow(int32_t width, const ScaledArea& area, uint32_t* row, uint32_t* second, TexelAt texelAt) {
    uint32_t* d = row;
    switch (area.factor) {
        case 0: {
            // pictureColumnOf(x) stepped along without a division per texel: `step` is
            // x * width mod area.width, and the column moves on each time it wraps.
            int32_t column = 0;
            int32_t step = 0;
            for (int32_t x = 0; x < area.width; ++x) {
                d[x] = texelAt(column);
                step += width;
                while (step >= area.width) {
                    step -= area.width;
                    ++column;
                }
            }
            break;
        }
        case 1:
            for (int32_t x = 0; x < width; ++x) d[x] = texelAt(x);
            break;
        case 2:
            doubleRow(width, row, second, texelAt);
            return;
        case 3:
            for (int32_t x = 0; x < width; ++x, d += 3) d[0] = d[1] = d[2] = texelAt(x);
            break;
        default:
            for (int32_t x = 0; x < width; ++x, d += area.factor) std::fill_n(d, area.factor, texelAt(x));
            break;
    }
    if (second != nullptr) std::memcpy(second, row, static_cast<size_t>(area.width) * sizeof(uint32_t));
}

// One row of red, green, blue pixels through `widen`, with the texel made the cheapest way the
// layout allows; the last pixel of the row always byte by byte, so no load passes the picture.
template <typename Widen>
void widenRgbRow(const uint8_t* s, int32_t width, const TexelLayout& l, RgbOrder order, Widen widen) {
    const auto last = [&](int32_t x) { return x + 1 == width; };
    switch (order) {
        case RgbOrder::RedHigh:
            widen([&](int32_t x) {
                return last(x) ? texelOf(s + 3 * x, l) : l.opaque | __builtin_bswap32(fourBytesAt(s + 3 * x)) >> 8;
            });
            break;
        case RgbOrder::RedLow:
            widen([&](int32_t x) {
                return last(x) ? texelOf(s + 3 * x, l) : l.opaque | (fourBytesAt(s + 3 * x) & 0xFFFFFFu);
            });
            break;
        case RgbOrder::Other:
            widen([&](int32_t x) { return texelOf(s + 3 * x, l); });
            break;
    }
}

// A run of bytes compared eight at a time, without a call.
template <int32_t bytes>
bool sameRun(const uint8_t* a, const uint8_t* b) {
    uint64_t differ = 0;
    for (int32_t i = 0; i < bytes; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        differ |= x ^ y;
    }
    return differ == 0;
}

}  // namespace

ScaledArea scaledAreaFor(int32_t width, int32_t outputWidth, int32_t outputHeight) {
    ScaledArea area;
    const int32_t shownHeight = width * 3 / 4;
    if (width <= 0 || shownHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return area;
    // The largest 4:3 area that fits, as the picture fills the screen's shorter side.
    if (int64_t{outputWidth} * shownHeight <= int64_t{outputHeight} * width) {
        area.width = outputWidth;
        area.height = static_cast<int32_t>(int64_t{outputWidth} * shownHeight / width);
    } else {
        area.height = outputHeight;
        area.width = static_cast<int32_t>(int64_t{outputHeight} * width / shownHeight);
    }
    if (area.width < width || area.height < shownHeight) return ScaledArea{};
    area.factor = area.width % width == 0 && area.height == shownHeight * (area.width / width) ? area.width / width : 0;
    area.x = (outputWidth - area.width) / 2;
    area.y = (outputHeight - area.height) / 2;
    return area;
}

void scaleIndexedRows(const uint8_t* source, int32_t sourcePitch, int32_t width, int32_t height,
                      const uint32_t* colours, const ScaledArea& area, uint8_t* dest, int32_t destPitch) {
    scaleRows(height, area, dest, destPitch, [&](int32_t sy, uint32_t* d, uint32_t* second) {
        const uint8_t* s = source + static_cast<size_t>(sy) * static_cast<size_t>(sourcePitch);
        widenRow(width, area, d, second, [&](int32_t x) { return colours[s[x]]; });
    });
}

void scaleRgbRows(const uint8_t* rgb, int32_t width, int32_t height, const TexelLayout& layout,
                  const ScaledArea& area, uint8_t* dest, int32_t destPitch) {
    // Copied, so that it stays in registers while texels are stored.
    const TexelLayout l = layout;
    const RgbOrder order = orderOf(l);
#if defined(LV_SCALER_SSSE3)
    if (area.factor == 2 && order != RgbOrder::Other && hasSsse3()) {
        scaleRows(height, area, dest, destPitch, [&](int32_t sy, uint32_t* d, uint32_t* second) {
            const uint8_t* s = rgb + static_cast<size_t>(sy) * static_cast<size_t>(width) * 3;
            const int32_t done = doubleRgbFours(s, width, order, l.opaque, d, second);
            uint32_t* secondRest = second == nullptr ? nullptr : second + 2 * done;
            widenRgbRow(s + 3 * done, width - done, l, order,
                        [&](auto texelAt) { doubleRow(width - done, d + 2 * done, secondRest, texelAt); });
        });
        _mm_sfence();  // the streamed texels are in memory before the frame goes to the window
        return;
    }
#endif
    scaleRows(height, area, dest, destPitch, [&](int32_t sy, uint32_t* d, uint32_t* second) {
        const uint8_t* s = rgb + static_cast<size_t>(sy) * static_cast<size_t>(width) * 3;
        widenRgbRow(s, width, l, order, [&](auto texelAt) { widenRow(width, area, d, second, texelAt); });
    });
}

void scaleIndexedRowsChanged(const uint8_t* source, int32_t sourcePitch, uint8_t* previous, int32_t width,
                             int32_t height, const uint32_t* colours, const ScaledArea& area, uint8_t* dest,
                             int32_t destPitch) {
    constexpr int32_t kRun = 32;
    scaleRows(height, area, dest, destPitch, [&](int32_t sy, uint32_t* d, uint32_t* second) {
        const uint8_t* s = source + static_cast<size_t>(sy) * static_cast<size_t>(sourcePitch);
        uint8_t* kept = previous + static_cast<size_t>(sy) * static_cast<size_t>(width);
        if (area.factor != 2) {
            widenRow(width, area, d, second, [&](int32_t x) { return colours[s[x]]; });
            std::memcpy(kept, s, static_cast<size_t>(width));
            return;
        }
        // Only the runs that changed are drawn, and only they are kept anew: the others
        // already hold the same bytes.
        for (int32_t x = 0; x < width; x += kRun) {
            const int32_t n = std::min(kRun, width - x);
            if (n == kRun ? sameRun<kRun>(s + x, kept + x) : std::memcmp(s + x, kept + x, static_cast<size_t>(n)) == 0)
                continue;
            doubleRow(n, d + 2 * x, second == nullptr ? nullptr : second + 2 * x,
                      [&](int32_t i) { return colours[s[x + i]]; });
            std::memcpy(kept + x, s + x, static_cast<size_t>(n));
        }
    });
}

void scaleIndexedRowsPlain(const uint8_t* source, int32_t sourcePitch, int32_t width, int32_t height,
                           const uint32_t* colours, const ScaledArea& area, uint8_t* dest, int32_t destPitch) {
    for (int32_t y = 0; y < area.height; ++y) {
        const uint8_t* s = source + static_cast<size_t>(pictureRowOf(y, height, area)) * static_cast<size_t>(sourcePitch);
        uint32_t* d = texelRowOf(dest, destPitch, y);
        for (int32_t x = 0; x < area.width; ++x) d[x] = colours[s[pictureColumnOf(x, width, area)]];
    }
}

void scaleRgbRowsPlain(const uint8_t* rgb, int32_t width, int32_t height, const TexelLayout& layout,
                       const ScaledArea& area, uint8_t* dest, int32_t destPitch) {
    for (int32_t y = 0; y < area.height; ++y) {
        const uint8_t* s = rgb + static_cast<size_t>(pictureRowOf(y, height, area)) * static_cast<size_t>(width) * 3;
        uint32_t* d = texelRowOf(dest, destPitch, y);
        for (int32_t x = 0; x < area.width; ++x) d[x] = texelOf(s + 3 * pictureColumnOf(x, width, area), layout);
    }
}

}  // namespace lv
