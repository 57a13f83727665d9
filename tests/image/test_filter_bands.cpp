// Row bands: every thread count covers the output's rows exactly once, in
// bands whose heights differ by at most one.
#include <atomic>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "image/Filter.h"
#include "support/StubEffect.h"
#include "tools/testhost/TestHost.h"

namespace {

using ZQ::Image::ImageLayer;
using ZQ::Image::Rect;

// The expected rows follow y1 + floor(height * i / count). For 10 rows from y 5 in 4 bands, the
// splits are 5 + 10/4 = 7, 5 + 20/4 = 10 and 5 + 30/4 = 12, so the heights are 2, 3, 2, 3. With 3
// rows over 8 bands, some bands are empty ({0, 0}) and the rest are one row. The full int32 range
// holds 4294967295 rows, more than an int32 can store, and it splits at -2147483648 + 2147483647 =
// -1.
TEST(FilterBands, SplitTable) {
    struct Case {
        Rect bounds;
        uint32_t count;
        std::vector<std::pair<int32_t, int32_t>> rows;
    } cases[] = {
        {{0, 5, 4, 15}, 4, {{5, 7}, {7, 10}, {10, 12}, {12, 15}}},
        {{0, 0, 4, 3}, 8, {{0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}}},
        {{-3, -9, 4, 3}, 1, {{-9, 3}}},
        {{0, -2147483647 - 1, 1, 2147483647}, 2, {{-2147483647 - 1, -1}, {-1, 2147483647}}},
    };
    for (const Case& c : cases)
        for (uint32_t i = 0; i < c.count; ++i) {
            const Rect band = ZQ::Image::bandOf(c.bounds, i, c.count);
            EXPECT_EQ(band.x1, c.bounds.x1);
            EXPECT_EQ(band.x2, c.bounds.x2);
            EXPECT_EQ(band.y1, c.rows[i].first) << i << " of " << c.count;
            EXPECT_EQ(band.y2, c.rows[i].second) << i << " of " << c.count;
        }
}

// Counts, per row, how often a band drew it.
class RowCounter : public ZQ::Image::Filter {
public:
    const char* name() const override { return "rowCounter"; }
    // Rows are indexed from output->bounds.y1, so the output can be at most 16 rows high. The
    // counters are atomic because bands may run on several threads at once. Only a non-empty band
    // drawn with tag 0 counts as drawn on the caller.
    void renderBand(const Rect* band, int64_t threadTag) override {
        ++calls;
        if (band->y2 > band->y1 && threadTag == 0) ++bandsOnCaller;
        for (int32_t y = band->y1; y < band->y2; ++y) ++rows[size_t(y - output->bounds.y1)];
    }
    std::atomic<int> rows[16] = {};
    std::atomic<int> calls{0};
    std::atomic<int> bandsOnCaller{0};
};

struct FilterBandsTest : ::testing::Test {
    void SetUp() override { adaptor.attach(host.ofxHost(), effect.handle(), nullptr, nullptr); }

    testhost::TestHost host;
    testhost::Effect& effect = host.createEffect("OfxImageEffectContextFilter");
    support::StubEffect adaptor;
};

TEST_F(FilterBandsTest, EveryThreadCountDrawsEachRowOnce) {
    // There are 7 rows, so past 7 threads some bands are empty. Even so, calls must still equal
    // the thread count, and every row must be drawn exactly once.
    for (unsigned threads = 1; threads <= 9; ++threads) {
        host.threading().setNumCPUs(threads);
        ImageLayer output(&adaptor);
        output.bounds = Rect{2, 100, 6, 107};
        RowCounter filter;
        filter.renderCpu(&adaptor, &output, nullptr);
        EXPECT_EQ(filter.calls.load(), int(threads));
        for (int y = 0; y < 7; ++y) EXPECT_EQ(filter.rows[y].load(), 1) << "row " << y << ", " << threads << " threads";
        EXPECT_EQ(filter.output, &output);
        EXPECT_EQ(filter.host, &adaptor);
    }
}

TEST_F(FilterBandsTest, OneProcessorDrawsInlineWithTagZero) {
    host.threading().setNumCPUs(1);
    ImageLayer output(&adaptor);
    output.bounds = Rect{0, 0, 3, 4};
    RowCounter filter;
    filter.renderCpu(&adaptor, &output, nullptr);
    EXPECT_EQ(filter.calls.load(), 1);
    EXPECT_EQ(filter.bandsOnCaller.load(), 1);
}

}  // namespace
