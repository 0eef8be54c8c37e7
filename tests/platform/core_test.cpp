/*
 * Checks that doubles turn into integers with NaN as 0 and out-of-range values held at the nearest
 * limit, and that colours survive the trip to QColor and back.
 */
#include "platform/core/color.h"
#include "platform/core/numeric.h"

#include <gtest/gtest.h>
#include <limits>

using namespace imvaro;

TEST(Numeric, SaturatingTruncation) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        std::int64_t out64;
        int out32;
    };
    // 3e9 fits in 64 bits but exceeds 2147483647, so only its 32-bit result is clamped.
    const Case cases[] = {
        {12.9, 12, 12},
        {-3.7, -3, -3},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {inf, INT64_MAX, INT32_MAX},
        {-inf, INT64_MIN, INT32_MIN},
        {1e30, INT64_MAX, INT32_MAX},
        {9223372036854775807.0, INT64_MAX, INT32_MAX}, // rounds to 2^63
        {3e9, 3000000000LL, INT32_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toInt64Saturating(c.in), c.out64) << c.in;
        EXPECT_EQ(toIntSaturating(c.in), c.out32) << c.in;
    }
    EXPECT_EQ(roundToIntSaturating(2.5), 3);
    EXPECT_EQ(roundToIntSaturating(-2.5), -3);
}

TEST(Color, AlphaCountsTransparency) {
    // The top byte runs opposite to QColor's alpha: 0x00 gives 255, opaque, and 0xFF gives 0.
    EXPECT_EQ(toQColor(0x00FF0000u), QColor(255, 0, 0, 255));
    EXPECT_EQ(toQColor(0xFF000000u).alpha(), 0);
    for (ColorValue c : {0x00EAEAEAu, 0x7F123456u, 0xFF00FF00u})
        EXPECT_EQ(fromQColor(toQColor(c)), c);
}
