/*
 * Tests the shared utilities: masked reads and writes through strided views with byte masks, and
 * NaN-skipping argmax and argmin. It also covers grouping scan angles into overlapping sectors
 * with centres and first-last pulse rows, and a wrap-aware open angle interval. The last group
 * checks Doppler resolution and bin count conversions. Strided and reversed views check that each
 * helper walks logical order rather than memory order.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "utilities/doppler_axis.hpp"
#include "utilities/masked_arrays.hpp"
#include "utilities/pulse_sectors.hpp"

using namespace qorm;
using namespace qorm::proc::algs;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// --- masked access ---------------------------------------------------------

// A 2 x 3 logical array stored transposed with a gap: element (i, j) at
// storage[j * 5 + i * 2]; the other slots hold sentinels.
struct TransposedFixture {
    // Holds fifteen slots of -1 sentinels; row stride 2 and column stride 5 place the last element
    // (1, 2) at slot 12.
    std::vector<double> storage = std::vector<double>(15, -1.0);
    TransposedFixture() {
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j) storage[j * 5 + i * 2] = 10.0 * i + j;
    }
    MatrixView<double> view() const { return matrix_view(storage.data(), 2, 3, 2, 5); }
    MutableMatrixView<double> mutable_view() { return mutable_matrix_view(storage.data(), 2, 3, 2, 5); }
};

// Mask bytes other than 0 and 1 count as true.
const std::vector<std::uint8_t> mask_bytes = {0, 7, 1, 255, 0, 0};
// Row-major 2 × 3 mask {0, 7, 1 / 255, 0, 0}, true at (0, 1), (0, 2) and (1, 0).
masked_arrays::MaskView mask_2x3() { return matrix_view(mask_bytes.data(), 2, 3, 3, 1); }

TEST(MaskedArrays, GetReadsLogicalRowMajorOrder) {
    TransposedFixture a;
    // Logical order gives (0, 1) = 1, (0, 2) = 2, then (1, 0) = 10, though (1, 0) comes first in
    // memory.
    const ColumnArray<double> got = masked_arrays::get_masked_impl<double>(a.view(), mask_2x3());
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got(0), 1.0);
    EXPECT_EQ(got(1), 2.0);
    EXPECT_EQ(got(2), 10.0);
}

TEST(MaskedArrays, ArraySetWritesOnlyAddressedElements) {
    TransposedFixture a;
    const std::vector<double> val = {100, 0, 200, 0, 300, 0, 400};
    // Stride 2 over val picks 100, 200, 300, 400. The three true entries take the first three, and
    // 400 is left unused.
    masked_arrays::set_masked_array_impl<double>(a.mutable_view(), mask_2x3(), vector_view(val.data(), 4, 2));
    std::vector<double> expected = TransposedFixture().storage;
    expected[1 * 5 + 0] = 100;  // (0, 1)
    expected[2 * 5 + 0] = 200;  // (0, 2)
    expected[0 * 5 + 2] = 300;  // (1, 0)
    EXPECT_EQ(a.storage, expected);
}

TEST(MaskedArrays, FailedSetsLeaveArrayUnchanged) {
    TransposedFixture a;
    const std::vector<double> short_val = {1, 2};
    // Two values for three true entries, and a 2 × 4 mask for a 2 × 3 array, are both refused
    // before any write.
    EXPECT_THROW(masked_arrays::set_masked_array_impl<double>(a.mutable_view(), mask_2x3(),
                                                              vector_view(short_val.data(), 2, 1)),
                 std::invalid_argument);
    const std::vector<std::uint8_t> wide(8, 1);
    EXPECT_THROW(masked_arrays::set_masked_scalar_impl<double>(a.mutable_view(), matrix_view(wide.data(), 2, 4, 4, 1),
                                                               5.0),
                 std::invalid_argument);
    EXPECT_EQ(a.storage, TransposedFixture().storage);
}

// The mask is the bytes of arr's first element, so the first write changes
// it: set to all-0x01 bytes it turns seven more entries on, set to 0.0 it
// turns the second one off. Either way the walk stops and the call fails
// with only the first entry written and nothing read beyond val's count.
struct ChangingMaskCase {
    const char* name;
    std::vector<std::uint8_t> mask_bytes;
    std::uint8_t written_byte;
};

class MaskChangedByTheWrites : public ::testing::TestWithParam<ChangingMaskCase> {};

TEST_P(MaskChangedByTheWrites, StopsTheWalkAtTheFirstCount) {
    const ChangingMaskCase c = GetParam();
    std::vector<double> storage(8, 0.0);
    // The mask bytes are copied into storage[0], so the mask aliases the first element and the
    // rest of its bytes are zero.
    std::memcpy(storage.data(), c.mask_bytes.data(), c.mask_bytes.size());
    const auto mask = matrix_view(reinterpret_cast<const std::uint8_t*>(storage.data()), 1, 8, 8, 1);
    double value = 0.0;
    std::memset(&value, c.written_byte, sizeof value);
    // One value per nonzero mask byte: 1 for {1} and 2 for {1, 1}.
    const std::vector<double> val(c.mask_bytes.size() - std::count(c.mask_bytes.begin(), c.mask_bytes.end(), 0),
                                  value);
    const std::vector<double> before = storage;
    expect_error<std::invalid_argument>(
        [&] {
            masked_arrays::set_masked_array_impl<double>(mutable_matrix_view(storage.data(), 1, 8, 8, 1), mask,
                                                         vector_view(val.data(), std::int64_t(val.size()), 1));
        },
        "mask changed during the call");
    // Only the first element took the written value; every other element keeps its old bytes.
    EXPECT_EQ(std::memcmp(&storage[0], &value, sizeof value), 0);
    EXPECT_TRUE(std::equal(storage.begin() + 1, storage.end(), before.begin() + 1));
}

INSTANTIATE_TEST_SUITE_P(Writes, MaskChangedByTheWrites,
                         ::testing::Values(ChangingMaskCase{"TurnEntriesOn", {1}, 0x01},
                                           ChangingMaskCase{"TurnAnEntryOff", {1, 1}, 0x00}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MaskedArrays, NanArgExtremaSkipNanAndKeepFirstTie) {
    const std::vector<double> values = {nan, 1.0, 3.0, 3.0, -0.0, 0.0};
    const auto v = vector_view(values.data(), 6, 1);
    // Max 3.0 occurs at 2 and 3, and the first is kept. -0.0 and 0.0 compare equal, so the min is
    // index 4. On the reversed view 3.0 sits at 2 and 3 again, giving 2. All-NaN input has no
    // answer and throws.
    EXPECT_EQ(masked_arrays::nanargmax_impl<double>(v), 2);
    EXPECT_EQ(masked_arrays::nanargmin_impl<double>(v), 4);
    const auto reversed = vector_view(values.data() + 5, 6, -1);
    EXPECT_EQ(masked_arrays::nanargmax_impl<double>(reversed), 2);
    const std::vector<float> all_nan = {NAN, NAN};
    EXPECT_THROW(masked_arrays::nanargmin_impl<float>(vector_view(all_nan.data(), 2, 1)), std::invalid_argument);
}

// --- pulse sectors -----------------------------------------------------------

pulse_sectors::PulseBoundariesResult sectors(const std::vector<float>& angles, float width = 1.0f,
                                             float overlap = 0.5f) {
    // Uses a sector width of 1 and an overlap of 0.5 unless a test gives others.
    return pulse_sectors::find_pulse_boundaries(vector_view(angles.data(), std::int64_t(angles.size()), 1), width,
                                                overlap);
}

// Copies in storage order, so a two-column table reads as its (first, last) rows back to back.
std::vector<std::int64_t> flat(const RowMajorArray<std::int64_t>& b) {
    return std::vector<std::int64_t>(b.data(), b.data() + b.size());
}

std::vector<float> flat(const ColumnArray<float>& c) { return std::vector<float>(c.data(), c.data() + c.size()); }

struct SectorCase {
    const char* name;
    std::vector<float> angles;
    std::vector<float> centres;
    std::vector<std::int64_t> boundaries;
};

class PulseSectorExamples : public ::testing::TestWithParam<SectorCase> {};

TEST_P(PulseSectorExamples, MatchExpectedRows) {
    const auto result = sectors(GetParam().angles);
    EXPECT_EQ(flat(result.centres), GetParam().centres);
    EXPECT_EQ(flat(result.boundaries), GetParam().boundaries);
}

// Boundaries list one (first, last) pulse row per centre. Forward's 0, 2, 1, 4, 3, 4 gives 0..2,
// 1..4 and 3..4, so neighbouring sectors share pulses. Descending angles still give rows from
// lower to higher pulse index. Centres pass from 359.5 to 0.5 across north, and 400 is taken as
// 40, with centre 40.5.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, PulseSectorExamples,
    ::testing::Values(SectorCase{"Forward", {0.2f, 0.6f, 1.2f, 1.7f, 2.1f}, {0.5f, 1.5f, 2.5f}, {0, 2, 1, 4, 3, 4}},
                      SectorCase{"Backward", {2.1f, 1.7f, 1.2f, 0.6f, 0.2f}, {2.5f, 1.5f, 0.5f}, {0, 1, 0, 3, 2, 4}},
                      SectorCase{"AcrossNorth", {358.6f, 359.4f, 0.3f, 0.9f}, {359.5f, 0.5f, 1.5f}, {0, 2, 2, 3, 3, 3}},
                      SectorCase{"IdenticalAngles", {5.0f, 5.0f, 5.0f}, {5.5f}, {0, 2}},
                      SectorCase{"HalvesToEven", {0.5f, 1.5f}, {0.5f, 2.5f}, {0, 0, 0, 0}},
                      SectorCase{"UnwrappedAngle", {0.2f, 400.0f}, {0.5f, 40.5f}, {0, 1, 0, 0}},
                      SectorCase{"SinglePulse", {123.4f}, {123.5f}, {0, 0}}),
    [](const ::testing::TestParamInfo<SectorCase>& info) { return std::string(info.param.name); });


TEST(PulseSectors, RejectsEmptyScan) {
    EXPECT_THROW(sectors({}), std::invalid_argument);
}

TEST(PulseSectors, ZeroWidthGivesNanCentresAndEmptyRows) {
    // Width and overlap of 0 give one NaN centre per angle, three here, and all-zero boundary
    // rows.
    const auto result = sectors({1.0f, 1.0f, 2.0f}, 0.0f, 0.0f);
    ASSERT_EQ(result.centres.size(), 3);
    EXPECT_TRUE(result.centres.isNaN().all());
    EXPECT_TRUE((result.boundaries == 0).all());
}

TEST(PulseSectors, InDegreeRangeWrapsAndExcludesEnds) {
    // Ends 350 and 10 wrap through 0, so 355 and 5 lie inside and 180 outside, and both ends are
    // excluded. Any NaN argument gives false, and equal ends 7 and 7 still contain 3.
    EXPECT_TRUE(pulse_sectors::in_degree_range(355, 350, 10));
    EXPECT_TRUE(pulse_sectors::in_degree_range(5, 350, 10));
    EXPECT_FALSE(pulse_sectors::in_degree_range(180, 350, 10));
    EXPECT_FALSE(pulse_sectors::in_degree_range(350, 350, 10));
    EXPECT_FALSE(pulse_sectors::in_degree_range(10, 350, 10));
    EXPECT_FALSE(pulse_sectors::in_degree_range(nan, 0, 10));
    EXPECT_FALSE(pulse_sectors::in_degree_range(5, nan, 10));
    EXPECT_FALSE(pulse_sectors::in_degree_range(5, 0, nan));
    EXPECT_TRUE(pulse_sectors::in_degree_range(3, 7, 7));
}

// --- Doppler conversions ------------------------------------------------------

TEST(DopplerAxis, ResolutionFigures) {
    // 4000 × 0.0308 / (2 × 64) = 123.2 / 128 = 0.9625, and the inverse maps it back to 64. A
    // target of 1.0 gives 123.2 / 2 = 61.6 with a floating rounding tail. A count of 0 divides by
    // zero and gives infinity.
    EXPECT_EQ(doppler_axis::vel_resolution(64, 4000.0, 0.0308), 0.9625);
    EXPECT_EQ(doppler_axis::vel_resolution_to_n_pulses(0.9625, 4000.0, 0.0308), 64.0);
    EXPECT_EQ(doppler_axis::vel_resolution_to_n_pulses(1.0, 4000.0, 0.0308), 61.60000000000001);
    EXPECT_EQ(doppler_axis::vel_resolution(0, 4000.0, 0.0308), inf);
}

TEST(DopplerAxis, BinCountsRoundHalfToEvenAndStayPositive) {
    // 30.8 / 0.9625 = 32 bins. With a resolution of 4000 × 0.25 / (2 × 250) = 2, spans 5 and 7
    // give 2.5 and 3.5, which round half to even to 2 and 4. Zero, NaN and ±1e300 all give 1, the
    // smallest positive count.
    EXPECT_EQ(doppler_axis::vel_span_to_num_bins(30.8, 64, 4000.0, 0.0308), 32);
    EXPECT_EQ(doppler_axis::vel_span_to_num_bins(5.0, 250, 4000.0, 0.25), 2);
    EXPECT_EQ(doppler_axis::vel_span_to_num_bins(7.0, 250, 4000.0, 0.25), 4);
    EXPECT_EQ(doppler_axis::vel_span_to_num_bins(0.0, 64, 4000.0, 0.0308), 1);
    EXPECT_EQ(doppler_axis::vel_span_to_num_bins(nan, 64, 4000.0, 0.0308), 1);
    EXPECT_EQ(doppler_axis::vel_span_to_num_bins(1e300, 64, 4000.0, 0.0308), 1);
    EXPECT_EQ(doppler_axis::vel_span_to_num_bins(-1e300, 64, 4000.0, 0.0308), 1);
}

}  // namespace
