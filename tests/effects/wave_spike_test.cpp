/*
 * Checks that paintColumnSpans leaves exactly the pixels that drawing each span with
 * drawVerticalSpan in list order leaves, on hand-picked and random span lists. Each case sets an
 * area framed by guard bytes, paints it both ways from the same cleared background, compares the
 * two whole buffers and then checks that no guard byte changed. The random lists are either
 * chains, where each span runs from the previous span's end row to a new row, or spikes, where
 * each span runs from a random row down to the bottom row.
 */
#include <string>
#include <vector>

#include "effects/wave_test_fixture.h"
#include "effects/waves_columns.h"

namespace lv::test {
namespace {

class ColumnSpanPainterTest : public WaveTest {
  protected:
    // The picture of drawing every span in order, then the painter's picture of the same
    // spans over the same background.
    std::pair<std::vector<uint8_t>, std::vector<uint8_t>> paintBothWays(
        const std::vector<ColumnSpan>& spans) {
        // Both pictures start from the same background, so any pixel the painter skips or
        // overdraws shows up as a difference.
        clearArea();
        for (const ColumnSpan& s : spans) drawVerticalSpan(s.top, s.bottom, s.column, s.colour);
        // Copies the whole work area of width() * height() bytes before the second clear wipes it.
        std::vector<uint8_t> expected(engine.workBuffer, engine.workBuffer + width() * height());
        clearArea();
        paintColumnSpans(WaveCanvas{}, spans.data(), static_cast<int32_t>(spans.size()));
        std::vector<uint8_t> got(engine.workBuffer, engine.workBuffer + width() * height());
        return {expected, got};
    }
};

TEST_F(ColumnSpanPainterTest, MatchesDrawingTheSpansInOrder) {
    struct Case {
        const char* name;
        int32_t w, h;
        std::vector<ColumnSpan> spans;  // column, top, bottom, colour
    };
    const Case cases[] = {
        {"a later span inside an earlier one leaves it showing above and below",
         40, 30, {{3, 2, 20, 11}, {3, 8, 12, 12}, {3, 10, 10, 13}}},
        {"spans that only adjoin", 40, 30, {{5, 2, 4, 21}, {5, 5, 7, 22}, {5, 8, 9, 23}}},
        {"spans chained end to start, up and down, across columns", 40, 30,
         {{0, 20, 29, 31}, {0, 5, 20, 32}, {0, 5, 14, 33}, {1, 14, 25, 34}, {1, 25, 29, 35},
          {2, 0, 29, 36}, {2, 0, 3, 37}, {3, 3, 3, 38}, {3, 3, 3, 39}}},
        {"two columns taking turns, spikes on the bottom row", 40, 30,
         {{1, 20, 29, 41}, {6, 10, 29, 42}, {1, 25, 29, 43}, {6, 28, 29, 44}, {1, 5, 29, 45},
          {6, 15, 29, 46}, {1, 29, 29, 47}}},
        {"single rows on the top and bottom edges", 40, 30,
         {{0, 0, 0, 51}, {39, 29, 29, 52}, {39, 0, 29, 53}, {39, 0, 0, 54}}},
        {"rows taller than the painter's band, drawn span by span", 20, 300,
         {{4, 0, 299, 61}, {4, 10, 20, 62}, {5, 299, 299, 63}}},
        {"an area wider than the painter's columns, drawn span by span", 1030, 12,
         {{1029, 3, 11, 71}, {1029, 5, 6, 72}, {0, 0, 11, 73}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setArea(c.w, c.h);
        // The same list goes to both painters, so `expected` and `got` differ only where the
        // painter's result departs from drawing in order.
        const auto [expected, got] = paintBothWays(c.spans);
        EXPECT_EQ(got, expected);
        // Spans on the last column or the last row write right up to the end of the area, so a
        // single stray byte past it lands in the guard margin.
        EXPECT_TRUE(guardIntact());
    }
}

// Many random chains and spike runs: columns visited in order or taking turns, spans of every
// length, more spans than the painter holds.
TEST_F(ColumnSpanPainterTest, MatchesDrawingInOrderOnRandomSpans) {
    struct Case {
        int32_t w, h, spans;
        bool chained;
        bool alternate;  // two columns in turn instead of one column after another
    };
    const Case cases[] = {{64, 200, 2048, true, false}, {64, 200, 2048, false, true},
                          {300, 60, 1500, true, false}, {300, 140, 2048, false, false},
                          {64, 200, 2500, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " +
                     std::to_string(c.spans) + (c.chained ? " chained" : " spikes") +
                     (c.alternate ? " alternating" : ""));
        setArea(c.w, c.h);
        std::vector<ColumnSpan> spans;
        // Starting at the bottom row makes the first chained span run from its random row down to
        // h - 1.
        int32_t previous = c.h - 1;
        for (int32_t k = 0; k < c.spans; ++k) {
            // Spreads the columns evenly over the spans: for w = 64 and 2048 spans, k / 32 gives
            // 32 spans in a row on each column.
            const int32_t step = k * c.w / c.spans;
            // Even k walk in from the left and odd k from the right, so two columns interleave:
            // for w = 64, k = 0 gives column 0 and k = 1 gives column 63.
            const int32_t column = c.alternate ? (k % 2 ? c.w - 1 - step / 2 : step / 2) : step;
            const int32_t row = rnd() % c.h;
            const auto colour = static_cast<uint8_t>(rnd());
            if (c.chained) {
                // Taking min and max keeps top no greater than bottom whether the chain goes up or
                // down, and neighbouring spans share an end row.
                spans.push_back({column, std::min(row, previous), std::max(row, previous), colour});
                previous = row;
            } else {
                // A spike always reaches the bottom row, so later spikes on a column cover parts
                // of earlier ones.
                spans.push_back({column, row, c.h - 1, colour});
            }
        }
        const auto [expected, got] = paintBothWays(spans);
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(guardIntact());
    }
}

}  // namespace
}  // namespace lv::test
