/*
 * Tests the two writers range_subset_iq and az_subset_iq for complex float and double.
 * range_subset_iq fills K rows per gate from clamped neighbouring gates, and az_subset_iq fills
 * one row per gate and pulse window. Results start filled with -7 - 7i, so tests can see exactly
 * which cells a call wrote and that a failing call wrote none. Tables fix the order of the
 * argument checks, and other tests cover int64-exceeding gate sums, strided and reversed views,
 * and empty windows.
 */
#include <complex>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "subset/subset_errors.hpp"
#include "expect_error.hpp"
#include "subset/subset_workers.hpp"

using namespace qorm::proc::algs::iq_subset;
using qorm::ColumnArray;
using qorm::MatrixView;
using qorm::RowMajorArray;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Sample (g, p) = g + 1000 p, so every copied value names its source.
template <typename T>
RowMajorArray<T> gate_pulse_iq(std::int64_t gates, std::int64_t pulses) {
    RowMajorArray<T> iq(gates, pulses);
    for (std::int64_t g = 0; g < gates; ++g)
        for (std::int64_t p = 0; p < pulses; ++p) iq(g, p) = T(double(g), double(1000 * p));
    return iq;
}

template <typename T>
RowMajorArray<T> filled(std::int64_t rows, std::int64_t cols) {
    // -7 - 7i never occurs in gate_pulse_iq output, whose parts are non-negative, so it marks
    // unwritten cells.
    return RowMajorArray<T>::Constant(rows, cols, T(-7, -7));
}

// A failing worker call throws its one error class and writes nothing.
template <typename T>
void expect_untouched_failure(const std::function<void()>& call, bool bounds, const char* message,
                              const RowMajorArray<T>& result) {
    if (bounds)
        expect_error<BoundsError>(call, message);
    else
        expect_error<ArgumentError>(call, message);
    EXPECT_TRUE((result == T(-7, -7)).all());
}

template <typename T>
class SubsetWorkers : public ::testing::Test {};
using ElementTypes = ::testing::Types<std::complex<float>, std::complex<double>>;
TYPED_TEST_SUITE(SubsetWorkers, ElementTypes);

TYPED_TEST(SubsetWorkers, RangeNeighboursAreClampedToTheEdgeGates) {
    using T = TypeParam;
    const auto iq = gate_pulse_iq<T>(6, 10);
    const MatrixView<T> view = iq;
    auto result = filled<T>(7, 4);  // one spare row
    // Uses K 3 and gates 4 and 5 over pulses 2..5. Gate 4 reads 3, 4, 5, and gate 5 reads 4, 5 and
    // then 5 again in place of gate 6, which iq lacks. Only the K × NR = 6 rows are written.
    range_subset_iq(view, result, 3, 0, 2, 4, 2, 5);
    const std::int64_t gates[] = {3, 4, 5, 4, 5, 5};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(result(r, c), iq(gates[r], 2 + c)) << r << "," << c;
    EXPECT_EQ(result(6, 0), T(-7, -7));
}

TYPED_TEST(SubsetWorkers, RangeRunBelowGateZeroReadsGateZero) {
    using T = TypeParam;
    const auto iq = gate_pulse_iq<T>(6, 10);
    const MatrixView<T> view = iq;
    auto result = filled<T>(6, 3);
    // Gates -5 and -4 with K 3 ask for -6..-3, and all of them are clamped to gate 0.
    range_subset_iq(view, result, 3, 0, 2, -5, 0, 2);
    EXPECT_TRUE((result == iq.row(0).head(3).replicate(6, 1)).all());
}

TYPED_TEST(SubsetWorkers, RangeGateSumsBeyondInt64AreClampedNotWrapped) {
    using T = TypeParam;
    const auto iq = gate_pulse_iq<T>(4, 3);
    const MatrixView<T> view = iq;
    auto result = filled<T>(2, 3);
    // The gate is the sum of two arguments plus the neighbour step. kMax + kMax must therefore
    // clamp to the last gate 3, and kMin + kMin to gate 0.
    range_subset_iq(view, result, 2, kMax, 1, kMax, 0, 2);
    EXPECT_TRUE((result == iq.row(3).replicate(2, 1)).all());
    range_subset_iq(view, result, 2, kMin, 1, kMin, 0, 2);
    EXPECT_TRUE((result == iq.row(0).replicate(2, 1)).all());
    range_subset_iq(view, result, 2, kMin, 1, kMax, 0, 2);  // kMax + kMin + (0 or 1) - 1 = -2 or -1
    EXPECT_TRUE((result == iq.row(0).replicate(2, 1)).all());
}

TYPED_TEST(SubsetWorkers, RangeWorkerWritesIntoStridedViews) {
    using T = TypeParam;
    const auto iq = gate_pulse_iq<T>(5, 6);
    // Reversed rows of iq, every other column of the result, read and written in logical order.
    const MatrixView<T> reversed = qorm::matrix_view(iq.data() + 4 * 6, 5, 6, -6, 1);
    RowMajorArray<T> storage = filled<T>(2, 6);
    // A column stride of -2 from offset 5 puts logical (r, c) at storage(r, 5 - 2c), leaving the
    // even columns as sentinels.
    auto result = qorm::mutable_matrix_view(storage.data() + 5, 2, 3, 6, -2);
    range_subset_iq(reversed, result, 2, 1, 1, 0, 1, 3);  // gates 0 and 1 of the reversed view: 4 and 3
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(storage(0, 5 - 2 * c), iq(4, 1 + c));
        EXPECT_EQ(storage(1, 5 - 2 * c), iq(3, 1 + c));
        EXPECT_EQ(storage(0, 4 - 2 * c), T(-7, -7));
    }
}

// gates sizes iq and rows and cols size the result. The rest are passed to range_subset_iq, with
// its two other integer arguments at 0.
struct RangeFailure {
    std::int64_t gates, rows, cols, K, NR, fp, lp;
    bool bounds;
    const char* message;
};

class RangeWorkerFailures : public ::testing::TestWithParam<RangeFailure> {};

TEST_P(RangeWorkerFailures, FailBeforeAnyWrite) {
    const auto c = GetParam();
    using T = std::complex<float>;
    const auto iq = gate_pulse_iq<T>(c.gates, 8);
    const MatrixView<T> view = iq;
    auto result = filled<T>(c.rows, c.cols);
    const auto call = [&] { range_subset_iq(view, result, c.K, 0, c.NR, 0, c.fp, c.lp); };
    expect_untouched_failure(call, c.bounds, c.message, result);
}

constexpr const char* kNegative = "K and NR must be non-negative";
constexpr const char* kIndices = "IQ subset indices are out of bounds";
constexpr const char* kShape = "result has an incompatible shape";

// K -1 on a gate-free iq still reports the sign, so signs are checked before indices. Indices are
// checked before shape, since zero gates fail even when K and NR are 0. fp 3 with lp 1, and fp 5
// with lp kMin, are refused as index errors. A third column for the 2-pulse window 0..1, too few
// rows, and K × NR that overflows int64 or reaches 2^32 all fail as shape errors.
INSTANTIATE_TEST_SUITE_P(
    Table, RangeWorkerFailures,
    ::testing::Values(RangeFailure{4, 4, 2, -1, 1, 0, 1, false, kNegative},
                      RangeFailure{0, 4, 2, -1, 1, 0, 1, false, kNegative},
                      RangeFailure{4, 4, 2, 1, -1, 0, 1, false, kNegative},
                      RangeFailure{0, 4, 2, 0, 0, 0, 1, true, kIndices},
                      RangeFailure{4, 4, 2, 1, 1, -1, 0, true, kIndices},
                      RangeFailure{4, 4, 2, 1, 1, 0, 8, true, kIndices},
                      RangeFailure{4, 4, 0, 1, 1, 3, 1, true, kIndices},
                      RangeFailure{4, 4, 2, 1, 1, 5, kMin, true, kIndices},
                      RangeFailure{4, 4, 3, 0, 0, 0, 1, false, kShape},
                      RangeFailure{4, 3, 2, 2, 2, 0, 1, false, kShape},
                      RangeFailure{4, 4, 2, kMax, 3, 0, 1, false, kShape},
                      RangeFailure{4, 4, 2, 1 << 16, 1 << 16, 0, 1, false, kShape}));

// lp one below fp is an empty window and is accepted with zero columns. K 0 writes no rows and
// leaves the sentinel.
TYPED_TEST(SubsetWorkers, EmptyRangeWindowsAndEmptyRunsAreAccepted) {
    using T = TypeParam;
    const auto iq = gate_pulse_iq<T>(3, 4);
    const MatrixView<T> view = iq;
    auto empty = filled<T>(2, 0);
    range_subset_iq(view, empty, 2, 0, 1, 0, 2, 1);
    auto untouched = filled<T>(1, 2);
    range_subset_iq(view, untouched, 0, 0, 5, 0, 0, 1);
    EXPECT_TRUE((untouched == T(-7, -7)).all());
}

TYPED_TEST(SubsetWorkers, AzimuthWindowsFillOneRowEachPerGate) {
    using T = TypeParam;
    const auto iq = gate_pulse_iq<T>(5, 20);
    const MatrixView<T> view = iq;
    ColumnArray<std::int64_t> fps(3), lps(3);
    fps << 6, 0, 6;
    lps << 9, 3, 9;
    auto result = filled<T>(7, 4);
    // Uses gates 3 and 4 and three windows of four pulses. Row i * 3 + j is gate 3 + i over window
    // j, and the seventh row stays untouched.
    az_subset_iq(view, result, 2, 3, fps, lps);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(result(i * 3 + j, c), iq(3 + i, fps[j] + c));
    EXPECT_EQ(result(6, 0), T(-7, -7));
}

// windows is the length given to the fps view, while lps always has two entries, so a value of 1
// makes the lengths differ.
struct AzFailure {
    std::int64_t rows, cols, NR, startRange;
    std::int64_t fps[2], lps[2];
    int windows;
    bool bounds;
    const char* message;
};

class AzWorkerFailures : public ::testing::TestWithParam<AzFailure> {};

TEST_P(AzWorkerFailures, FailBeforeAnyWrite) {
    const auto c = GetParam();
    using T = std::complex<double>;
    const auto iq = gate_pulse_iq<T>(4, 10);
    const MatrixView<T> view = iq;
    auto result = filled<T>(c.rows, c.cols);
    const auto fps = qorm::vector_view(c.fps, c.windows, 1);
    const auto lps = qorm::vector_view(c.lps, 2, 1);
    const auto call = [&] { az_subset_iq(view, result, c.NR, c.startRange, fps, lps); };
    expect_untouched_failure(call, c.bounds, c.message, result);
}

constexpr const char* kLengths = "fps and lps must have the same length";
constexpr const char* kRange = "range indices are out of bounds";
constexpr const char* kPulses = "pulse bounds are incompatible with result";

// A length mismatch wins even over NR -1. After it come NR against the rows, the gate run against
// the 4 gates, and last each window against 10 pulses and the 2 result columns. Window 4..6 has 3
// pulses for 2 columns, and kMax..kMin or 5..kMin must be refused without overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, AzWorkerFailures,
    ::testing::Values(AzFailure{4, 2, -1, -1, {0, 0}, {1, 1}, 1, false, kLengths},
                      AzFailure{4, 2, -1, 0, {0, 0}, {1, 1}, 2, false, kShape},
                      AzFailure{3, 2, 2, 0, {0, 0}, {1, 1}, 2, false, kShape},
                      AzFailure{4, 2, kMax, 0, {0, 0}, {1, 1}, 2, false, kShape},
                      AzFailure{4, 2, 1, -1, {0, 0}, {1, 1}, 2, true, kRange},
                      AzFailure{4, 2, 2, 3, {0, 0}, {1, 1}, 2, true, kRange},
                      AzFailure{4, 2, 1, kMax, {0, 0}, {1, 1}, 2, true, kRange},
                      AzFailure{4, 2, 1, 0, {0, -1}, {1, 0}, 2, false, kPulses},
                      AzFailure{4, 2, 1, 0, {0, 9}, {1, 10}, 2, false, kPulses},
                      AzFailure{4, 2, 1, 0, {0, 4}, {1, 6}, 2, false, kPulses},
                      AzFailure{4, 2, 1, 0, {0, kMax}, {1, kMin}, 2, false, kPulses},
                      AzFailure{4, 2, 1, 0, {5, 0}, {kMin, 1}, 2, false, kPulses}));

TYPED_TEST(SubsetWorkers, NoWindowsStillRequireTheGateRun) {
    using T = TypeParam;
    const auto iq = gate_pulse_iq<T>(4, 10);
    const MatrixView<T> view = iq;
    ColumnArray<std::int64_t> none(0);
    auto result = filled<T>(0, 5);
    az_subset_iq(view, result, 4, 0, none, none);
    expect_error<BoundsError>([&] { az_subset_iq(view, result, 2, 3, none, none); }, kRange);
}

}  // namespace
