/*
 * Checks the integer helpers behind subset indexing. floor_div is run against a table of signed
 * cases and its two refusals, and normalize_index is checked for wrapping negative indices and
 * naming the index in its bounds message. clamp_index is tried on sums held in WideIndex beyond
 * int64, and the two error classes are checked for their standard bases.
 */
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "subset/index_arithmetic.hpp"
#include "subset/subset_errors.hpp"

using namespace qorm::proc::algs::iq_subset;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct FloorDivCase {
    std::int64_t a, b, quotient;
};

class FloorDiv : public ::testing::TestWithParam<FloorDivCase> {};

TEST_P(FloorDiv, RoundsTowardMinusInfinity) {
    const auto c = GetParam();
    EXPECT_EQ(floor_div(c.a, c.b), c.quotient);
}

// Each row is a, b and the expected floor. -3 / 2 = -1.5 must give -2, where C++ division gives
// -1, and 7 / -2 = -3.5 gives -4. kMin + 1 divided by -1 is kMax, the largest quotient that fits.
INSTANTIATE_TEST_SUITE_P(Table, FloorDiv,
                         ::testing::Values(FloorDivCase{7, 2, 3}, FloorDivCase{-1, 2, -1}, FloorDivCase{-3, 2, -2},
                                           FloorDivCase{-4, 2, -2}, FloorDivCase{0, 2, 0}, FloorDivCase{7, -2, -4},
                                           FloorDivCase{-7, -2, 3}, FloorDivCase{kMin, 2, kMin / 2},
                                           FloorDivCase{kMax, 2, kMax / 2}, FloorDivCase{kMin + 1, -1, kMax}));

TEST(FloorDiv, ZeroDivisorIsRefused) {
    try {
        floor_div(3, 0);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "floor_div divisor must not be zero");
    }
}

// kMin / -1 would be 2^63, one past kMax, so the call must throw rather than wrap.
TEST(FloorDiv, UnrepresentableQuotientIsRefused) { EXPECT_THROW(floor_div(kMin, -1), std::overflow_error); }

TEST(NormalizeIndex, CountsNegativeIndicesFromTheEnd) {
    EXPECT_EQ(normalize_index(0, 5, "iaz"), 0);
    EXPECT_EQ(normalize_index(4, 5, "iaz"), 4);
    EXPECT_EQ(normalize_index(-1, 5, "iaz"), 4);
    EXPECT_EQ(normalize_index(-5, 5, "iaz"), 0);
}

TEST(NormalizeIndex, OutsideAfterWrappingIsABoundsError) {
    // 5 is one past the end and -6 wraps to -1. kMin and kMax check that the wrap itself does not
    // overflow, and the message is built from the name passed in.
    for (const std::int64_t i : {std::int64_t{5}, std::int64_t{-6}, kMin, kMax}) {
        try {
            normalize_index(i, 5, "azimuth index");
            FAIL() << i;
        } catch (const BoundsError& e) {
            EXPECT_STREQ(e.what(), "azimuth index is out of bounds");
        }
    }
    // A length of 0 leaves no valid index, so even 0 is refused.
    EXPECT_THROW(normalize_index(0, 0, "iaz"), BoundsError);
}

TEST(ClampIndex, ClampsExactSumsBeyondInt64) {
    // kMax + kMax only fits because the first operand is a WideIndex. Clamped, it gives the upper
    // bound 9, where a wrapped int64 sum would be negative. kMax + kMin + 5 = 4 lies inside 0..9
    // and is kept.
    EXPECT_EQ(clamp_index(WideIndex(kMax) + kMax, 0, 9), 9);
    EXPECT_EQ(clamp_index(WideIndex(kMin) + kMin, 0, 9), 0);
    EXPECT_EQ(clamp_index(WideIndex(kMax) + kMin + 5, 0, 9), 4);
}

TEST(ExceptionClasses, DeriveFromTheStandardKinds) {
    const ArgumentError argument("bad");
    const BoundsError bounds("outside");
    EXPECT_STREQ(static_cast<const std::invalid_argument&>(argument).what(), "bad");
    EXPECT_STREQ(static_cast<const std::out_of_range&>(bounds).what(), "outside");
}

}  // namespace
