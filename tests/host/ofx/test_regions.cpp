/*
 * Checks two helpers. toRect turns a host rectangle of doubles into the integer rectangle of the
 * whole pixels that cover it, clamped to the int32 range. clipRecordIndex finds the position of
 * the nth clip record in a parameter list.
 */
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "host/ofx/ClipRecords.h"
#include "host/ofx/Regions.h"

namespace {

TEST(Regions, HostRegionsBecomeTheCoveringPixelsWithoutOverflow) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        OfxRectD region;
        int32_t x1, y1, x2, y2;
    };
    // Lower corners round down and upper corners round up, so 0.5 and -0.5 become 0 and -1 and
    // 10.2 becomes 11. ±1e12 and the infinities clamp to INT_MIN and INT_MAX, NaN gives 0, and
    // 2147483647.5 rounds up past INT_MAX and is clamped.
    const Case cases[] = {
        {{0.5, -0.5, 10.2, 20.0}, 0, -1, 11, 20},
        {{-1e12, -inf, 1e12, inf}, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {{nan, 1, nan, 2}, 0, 1, 0, 2},
        {{2147483646.5, 0, 2147483647.5, 1}, 2147483646, 0, INT_MAX, 1},
    };
    for (const Case& c : cases) {
        const ZQ::Image::Rect r = ZQ::Host::OFX::toRect(c.region);
        EXPECT_EQ(r.x1, c.x1);
        EXPECT_EQ(r.y1, c.y1);
        EXPECT_EQ(r.x2, c.x2);
        EXPECT_EQ(r.y2, c.y2);
    }
}

TEST(ClipRecords, TheNthClipRecordCountingFromOne) {
    ZQ::Host::Param::Parameters params;
    for (int type : {2, 11, 3, 11}) {
        ZQ::Host::Param::ParamRecord r;
        r.type = type;
        params.records.push_back(r);
    }
    // The expected answers are the positions of the two type-11 records, so n counts from 1 over
    // those records only.
    EXPECT_EQ(ZQ::Host::OFX::clipRecordIndex(params, 1), 1u);
    EXPECT_EQ(ZQ::Host::OFX::clipRecordIndex(params, 2), 3u);
    // Zero, one past the number of clip records, and the largest uint64 all throw invalid_argument
    // with "Invalid layer".
    for (uint64_t n : {uint64_t(0), uint64_t(3), ~uint64_t(0)}) {
        try {
            ZQ::Host::OFX::clipRecordIndex(params, n);
            FAIL() << n;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid layer");
        }
    }
}

}  // namespace
