/*
 * Exercises subset_iq, which cuts a gate-by-pulse IQ array into pulse windows around azimuth
 * centres and stacks one row per gate and neighbour. Call holds a valid default argument set, so
 * each test changes only what it probes. gate_pulse_iq stores each sample's gate and pulse in its
 * value, so copied cells show where they came from. Tables cover window placement, neighbour order
 * for K and KOffset, shared window widths, clamping at the scan ends, shape-only mode, which check
 * fails first, and allocation failure on huge outputs.
 */
#include <complex>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "subset/subset_core.hpp"
#include "subset/subset_errors.hpp"
#include "expect_error.hpp"

using namespace qorm::proc::algs::iq_subset;
using qorm::ColumnArray;
using qorm::MatrixView;
using qorm::RowMajorArray;
using qorm::VectorView;
using cf = std::complex<float>;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Sample (g, p) = g + i p: the real part names the gate, the imaginary part the pulse.
RowMajorArray<cf> gate_pulse_iq(std::int64_t gates, std::int64_t pulses) {
    RowMajorArray<cf> iq(gates, pulses);
    for (std::int64_t g = 0; g < gates; ++g)
        for (std::int64_t p = 0; p < pulses; ++p) iq(g, p) = cf(float(g), float(p));
    return iq;
}

// Builds a pulse boundary table with one inclusive (first, last) pulse row per azimuth.
RowMajorArray<std::int64_t> boundaries(const std::vector<std::pair<std::int64_t, std::int64_t>>& rows) {
    RowMajorArray<std::int64_t> table(std::int64_t(rows.size()), 2);
    for (std::size_t a = 0; a < rows.size(); ++a) table.row(std::int64_t(a)) << rows[a].first, rows[a].second;
    return table;
}

// Azimuth a covers pulses 10a ... 10a + 9, centre 10a + 5.
RowMajorArray<std::int64_t> ten_pulse_azimuths(std::int64_t count) {
    RowMajorArray<std::int64_t> table(count, 2);
    for (std::int64_t a = 0; a < count; ++a) table.row(a) << 10 * a, 10 * a + 9;
    return table;
}

// Defaults are azimuth 0 of 1, gates 0..0, and K of 1 with the azimuth strategy (avgStrat 1). A
// swathPulses of -1 makes the window as wide as the boundary row, as the first SingleAzimuthWindow
// case shows.
struct Call {
    std::int64_t iaz = 0, naz = 1;
    bool azIncreasing = true;
    std::int64_t r0 = 0, r1 = 0;
    std::int64_t swathPulses = -1, K = 1, KOffset = 0, avgStrat = 1;
    bool shapeOnly = false;

    SubsetResult<cf> run(const RowMajorArray<cf>& iq, const RowMajorArray<std::int64_t>& pb) const {
        // r0 and r1 are the inclusive gate run, so 1 and 2 give two rows.
        const std::int64_t ranges[] = {r0, r1};
        return subset_iq<cf>(iq, iaz, naz, azIncreasing, pb, qorm::vector_view(ranges, 2, 1), swathPulses, K,
                             KOffset, avgStrat, shapeOnly);
    }
};

struct WindowCase {
    std::int64_t first, last, swathPulses, start, end;
};

class SingleAzimuthWindow : public ::testing::TestWithParam<WindowCase> {};

// Uses azimuth 1 of a two-row table and gates 1..2, so the result must equal the matching block of
// iq.
TEST_P(SingleAzimuthWindow, IsCutAroundTheCentrePulse) {
    const auto c = GetParam();
    const auto iq = gate_pulse_iq(3, 200);
    const auto pb = boundaries({{0, 9}, {c.first, c.last}});
    Call call;
    call.iaz = 1;
    call.r0 = 1;
    call.r1 = 2;
    call.swathPulses = c.swathPulses;
    const auto result = call.run(iq, pb);
    ASSERT_EQ(result.np, c.end - c.start + 1);
    ASSERT_EQ(result.nr, 2);
    ASSERT_EQ(result.subset.rows(), 2);
    ASSERT_EQ(result.subset.cols(), result.np);
    EXPECT_TRUE((result.subset == iq.block(1, c.start, 2, result.np)).all());
}

// Rows 100..119 with no swath keep all 20 pulses. A swath of 8 gives 106..113 and a swath of 7
// gives 107..113. A window reaching below pulse 0 is cut to 0..5 rather than shifted, and one past
// pulse 199 is cut to 185..199. The reversed row 20..19 yields an empty window.
INSTANTIATE_TEST_SUITE_P(Examples, SingleAzimuthWindow,
                         ::testing::Values(WindowCase{100, 119, -1, 100, 119}, WindowCase{100, 119, 8, 106, 113},
                                           WindowCase{100, 119, 7, 107, 113}, WindowCase{2, 2, 8, 0, 5},
                                           WindowCase{190, 199, 20, 185, 199},
                                           WindowCase{150, 199, 2, 174, 175}, WindowCase{20, 19, -1, 20, 19}));

struct NeighbourCase {
    std::int64_t K, KOffset;
    bool azIncreasing;
    std::vector<std::int64_t> azimuths;
};

class NeighbourList : public ::testing::TestWithParam<NeighbourCase> {};

// There is one gate and a swath of 3, so column 1 of row k holds the centre pulse 10a + 5 of the
// k-th neighbour a.
TEST_P(NeighbourList, ForAzimuthTenInScanOrder) {
    const auto c = GetParam();
    const auto iq = gate_pulse_iq(2, 300);
    Call call;
    call.iaz = 10;
    call.naz = 30;
    call.azIncreasing = c.azIncreasing;
    call.K = c.K;
    call.KOffset = c.KOffset;
    call.swathPulses = 3;
    const auto result = call.run(iq, ten_pulse_azimuths(30));
    ASSERT_EQ(result.subset.rows(), c.K);
    for (std::int64_t k = 0; k < c.K; ++k) EXPECT_EQ(result.subset(k, 1).imag(), float(10 * c.azimuths[k] + 5));
}

// In scan order the list begins K / 2 - KOffset positions before azimuth 10 and runs for K
// azimuths. K 4 with KOffset 0 gives 8..11 on an increasing scan. A decreasing scan gives 12, 11,
// 10, 9, since it counts back from higher indices.
INSTANTIATE_TEST_SUITE_P(Table, NeighbourList,
                         ::testing::Values(NeighbourCase{2, 0, true, {9, 10}}, NeighbourCase{2, 0, false, {11, 10}},
                                           NeighbourCase{2, 1, true, {10, 11}}, NeighbourCase{2, 1, false, {10, 9}},
                                           NeighbourCase{3, 0, true, {9, 10, 11}},
                                           NeighbourCase{3, 0, false, {11, 10, 9}},
                                           NeighbourCase{3, 1, true, {10, 11, 12}},
                                           NeighbourCase{3, 1, false, {10, 9, 8}},
                                           NeighbourCase{4, 0, true, {8, 9, 10, 11}},
                                           NeighbourCase{4, 0, false, {12, 11, 10, 9}},
                                           NeighbourCase{4, 1, true, {9, 10, 11, 12}},
                                           NeighbourCase{4, 1, false, {11, 10, 9, 8}}));

TEST(SubsetCore, AzimuthWindowsAreCutToTheShortestKeepingTheirStarts) {
    const auto iq = gate_pulse_iq(2, 22);
    // Centres 2, 10 and 18; a swath of 8 gives 0..5 (cut), 6..13 and 14..21.
    const auto pb = boundaries({{0, 4}, {8, 12}, {16, 20}});
    Call call;
    call.iaz = 1;
    call.naz = 3;
    call.K = 3;
    call.swathPulses = 8;
    call.r1 = 1;
    const auto result = call.run(iq, pb);
    // 6 is the width of the cut first window 0..5, the shortest of the three.
    ASSERT_EQ(result.np, 6);
    const std::int64_t starts[] = {0, 6, 14};
    // Rows are gate-major: gate i and neighbour k sit in row i * K + k.
    for (std::int64_t i = 0; i < 2; ++i)
        for (std::int64_t k = 0; k < 3; ++k)
            EXPECT_TRUE((result.subset.row(i * 3 + k) == iq.row(i).segment(starts[k], 6)).all());
}

TEST(SubsetCore, AzimuthSwathDefaultsToTheNarrowestNeighbour) {
    const auto iq = gate_pulse_iq(1, 40);
    const auto pb = boundaries({{0, 9}, {10, 14}, {20, 39}});
    Call call;
    call.iaz = 1;
    call.naz = 3;
    call.K = 3;
    const auto result = call.run(iq, pb);
    // Widths are 10, 5 and 20, so the default swath is 5, taken from the middle row.
    EXPECT_EQ(result.np, 5);
    EXPECT_EQ(result.subset(0, 0).imag(), 3.0f);   // centre 5
    EXPECT_EQ(result.subset(2, 0).imag(), 28.0f);  // centre 30
}

TEST(SubsetCore, AzimuthNeighboursRepeatTheEndAzimuths) {
    const auto iq = gate_pulse_iq(1, 100);
    Call call;
    call.naz = 5;
    call.K = 3;
    call.swathPulses = 3;
    // Runs azimuth iaz with the given KOffset and turns each row's centre pulse back into its
    // azimuth by (pulse - 5) / 10.
    const auto at = [&](std::int64_t iaz, std::int64_t KOffset) {
        call.iaz = iaz;
        call.KOffset = KOffset;
        const auto result = call.run(iq, ten_pulse_azimuths(5));
        std::vector<std::int64_t> azimuths;
        for (std::int64_t k = 0; k < 3; ++k) azimuths.push_back((std::int64_t(result.subset(k, 1).imag()) - 5) / 10);
        return azimuths;
    };
    // Positions outside 0..4 repeat the nearest end azimuth: azimuth 0 with K 3 asks for -1, 0, 1
    // and gets 0, 0, 1. An iaz of -1, kMax or kMin is clamped the same way, with no overflow and
    // no iaz bounds error.
    EXPECT_EQ(at(0, 0), (std::vector<std::int64_t>{0, 0, 1}));
    EXPECT_EQ(at(4, 1), (std::vector<std::int64_t>{4, 4, 4}));
    EXPECT_EQ(at(-1, 0), (std::vector<std::int64_t>{0, 0, 0}));
    EXPECT_EQ(at(kMax, 1), (std::vector<std::int64_t>{4, 4, 4}));
    EXPECT_EQ(at(kMin, 0), (std::vector<std::int64_t>{0, 0, 0}));
}

// r0 of -100 and r1 of kMax - 200 give nr = kMax - 200 + 100 + 1 = kMax - 99, though iq has two
// gates. Shape-only mode returns that count and the 10-pulse width with an empty subset, for both
// K 1 and K 4 under the range strategy.
TEST(SubsetCore, ShapeOnlyAllocatesNothingAndSkipsTheGateTests) {
    const auto iq = gate_pulse_iq(2, 50);
    Call call;
    call.naz = 5;
    call.r0 = -100;
    call.r1 = kMax - 200;
    call.shapeOnly = true;
    for (const std::int64_t K : {std::int64_t{1}, std::int64_t{4}}) {
        call.K = K;
        call.avgStrat = 0;
        const auto result = call.run(iq, ten_pulse_azimuths(5));
        EXPECT_EQ(result.subset.size(), 0);
        EXPECT_EQ(result.nr, kMax - 99);
        EXPECT_EQ(result.np, 10);
    }
}

// A run 4..3 on four gates is empty and still gives the 10-pulse width. The same empty run
// starting at 5 lies past the gate count and is refused.
TEST(SubsetCore, EmptyGateRunGivesNoRows) {
    const auto iq = gate_pulse_iq(4, 50);
    Call call;
    call.r0 = 4;
    call.r1 = 3;
    const auto result = call.run(iq, ten_pulse_azimuths(1));
    EXPECT_EQ(result.nr, 0);
    EXPECT_EQ(result.subset.rows(), 0);
    EXPECT_EQ(result.subset.cols(), 10);
    call.r0 = 5;
    call.r1 = 4;
    expect_error<BoundsError>([&] { call.run(iq, ten_pulse_azimuths(1)); }, "range indices are out of bounds");
}

// Under the range strategy, gate neighbours are clamped, so gates -3 and -2 with K 3 read gate 0
// for all 2 × 3 = 6 rows. With K 1 the same gates are a bounds error.
TEST(SubsetCore, RangeStrategyClampsGatesThatK1Refuses) {
    const auto iq = gate_pulse_iq(4, 20);
    Call call;
    call.r0 = -3;
    call.r1 = -2;
    call.K = 3;
    call.avgStrat = 0;
    const auto result = call.run(iq, ten_pulse_azimuths(1));
    EXPECT_TRUE((result.subset == iq.row(0).head(10).replicate(6, 1)).all());
    call.K = 1;
    expect_error<BoundsError>([&] { call.run(iq, ten_pulse_azimuths(1)); }, "range indices are out of bounds");
}

// name becomes the test name, and bounds selects BoundsError rather than ArgumentError as the
// expected type.
struct CoreFailure {
    const char* name;
    Call call;
    bool bounds;
    const char* message;
};

class CoreFailures : public ::testing::TestWithParam<CoreFailure> {};

// Starts from naz 3 and gates 0..1, which are valid for the 2-gate, 30-pulse, three-row fixture,
// then applies edit.
Call with(std::function<void(Call&)> edit) {
    Call call;
    call.naz = 3;
    call.r1 = 1;
    edit(call);
    return call;
}

// Most cases set more than one bad argument, so the expected message shows which check runs first.
TEST_P(CoreFailures, NameTheFirstFailingTest) {
    const auto& c = GetParam();
    const auto iq = gate_pulse_iq(2, 30);
    const auto pb = boundaries({{0, 9}, {10, 19}, {20, 29}});
    if (c.bounds)
        expect_error<BoundsError>([&] { c.call.run(iq, pb); }, c.message);
    else
        expect_error<ArgumentError>([&] { c.call.run(iq, pb); }, c.message);
}

std::string failure_name(const ::testing::TestParamInfo<CoreFailure>& info) { return info.param.name; }

const char* kCentre = "Center pulse out of bounds.";
const char* kNegativeDims = "negative dimensions are not allowed";

INSTANTIATE_TEST_SUITE_P(
    Table, CoreFailures,
    ::testing::Values(
        CoreFailure{"K0", with([](Call& c) { c.K = 0; c.KOffset = 2; }), false, "K must be greater than 0."},
        CoreFailure{"KOffset2", with([](Call& c) { c.KOffset = 2; c.avgStrat = 2; }), false,
                    "Valid values for KOffset: {0(low), 1(high)}"},
        CoreFailure{"avgStrat2", with([](Call& c) { c.avgStrat = -1; c.r1 = -5; }), false,
                    "Valid values for avgStrat: {0(range), 1(azimuth)}"},
        CoreFailure{"negativeRun", with([](Call& c) { c.r0 = 3; c.r1 = 1; c.iaz = 99; }), false, kNegativeDims},
        CoreFailure{"runBelowInt64", with([](Call& c) { c.r0 = kMax; c.r1 = kMin; }), false, kNegativeDims},
        CoreFailure{"runAboveInt64", with([](Call& c) { c.r0 = -2; c.r1 = kMax; }), false, kNegativeDims},
        CoreFailure{"iaz", with([](Call& c) { c.iaz = -4; }), true, "iaz is out of bounds"},
        CoreFailure{"iazRange", with([](Call& c) { c.iaz = 3; c.K = 2; c.avgStrat = 0; }), true,
                    "iaz is out of bounds"},
        CoreFailure{"gates", with([](Call& c) { c.r1 = 2; }), true, "range indices are out of bounds"},
        CoreFailure{"gatesBeyondInt64", with([](Call& c) { c.r0 = 1; c.r1 = kMax - 1; }), true,
                    "range indices are out of bounds"},
        CoreFailure{"naz", with([](Call& c) { c.K = 2; c.naz = 0; c.iaz = 99; }), false,
                    "naz must be greater than 0"},
        CoreFailure{"nazBeyondRows", with([](Call& c) { c.K = 2; c.KOffset = 1; c.naz = 5; c.iaz = 2; }), true,
                    "azimuth index is out of bounds"},
        CoreFailure{"azGates", with([](Call& c) { c.K = 2; c.r0 = -1; }), true, "range indices are out of bounds"}),
    failure_name);

TEST(SubsetCore, CentreOutsideThePulsesIsRefusedPerStrategy) {
    const auto iq = gate_pulse_iq(2, 30);
    Call call;
    call.naz = 3;
    // Row 1 centres on pulse 30; a width beyond int64 has no centre either.
    for (const auto& pb : {boundaries({{0, 9}, {25, 34}, {20, 29}}), boundaries({{0, 9}, {kMin, kMax}, {20, 29}})}) {
        call.iaz = 1;
        call.K = 1;
        expect_error<ArgumentError>([&] { call.run(iq, pb); }, kCentre);
        call.K = 2;
        call.avgStrat = 0;
        expect_error<ArgumentError>([&] { call.run(iq, pb); }, kCentre);
        // Under the azimuth strategy with K 2, the message changes to one naming a center pulse
        // among several.
        call.avgStrat = 1;
        call.iaz = 2;  // neighbours 1, 2: the first failing position decides
        expect_error<ArgumentError>([&] { call.run(iq, pb); }, "A center pulse is out of bounds.");
    }
}

// Row 20..15 has width -4, so a swath taken from the boundaries must refuse it under every
// strategy, with or without shapeOnly.
TEST(SubsetCore, NegativeWidthAsSwathIsRefused) {
    const auto iq = gate_pulse_iq(2, 30);
    const auto pb = boundaries({{0, 9}, {20, 15}, {20, 29}});
    Call call;
    call.naz = 3;
    call.iaz = 1;
    for (const bool shapeOnly : {false, true}) {
        call.shapeOnly = shapeOnly;
        for (const auto& [K, avgStrat] : {std::pair{1, 1}, std::pair{3, 0}, std::pair{3, 1}}) {
            call.K = K;
            call.avgStrat = avgStrat;
            call.swathPulses = 1;
            expect_error<ArgumentError>([&] { call.run(iq, pb); }, "pulseBoundaries row has a negative width");
            // An explicit swath needs only the centre (here pulse 17).
            call.swathPulses = 3;
            EXPECT_EQ(call.run(iq, pb).np, 3);
        }
    }
}

// nr of 2^63 - 6 times K of 2 cannot be counted in int64, and a run to 2^40 is countable but too
// large for memory. Both surface as std::bad_alloc. The range strategy clamps these gates to the
// one gate of iq, so no bounds error comes first.
TEST(SubsetCore, OutputsBeyondMemoryOrInt64FailAsAllocation) {
    const auto iq = gate_pulse_iq(1, 30);
    const auto pb = boundaries({{0, 9}});
    Call call;
    call.r0 = 5;
    call.r1 = kMax - 1;  // nr = 2^63 - 6 gates, clamped by the range strategy
    call.K = 2;
    call.avgStrat = 0;
    EXPECT_THROW(call.run(iq, pb), std::bad_alloc);
    call.r1 = (std::int64_t{1} << 40);
    EXPECT_THROW(call.run(iq, pb), std::bad_alloc);
    // An azimuth strategy with more neighbours than memory fails at its lists.
    call.avgStrat = 1;
    call.K = kMax;
    EXPECT_THROW(call.run(iq, pb), std::bad_alloc);
}

// With zero gates there is no edge gate to clamp to. The range strategy therefore refuses even the
// empty run 0..-1, while K 1 returns zero rows.
TEST(SubsetCore, RangeStrategyNeedsRangeGates) {
    const auto iq = gate_pulse_iq(0, 30);
    Call call;
    call.K = 2;
    call.avgStrat = 0;
    call.r0 = 0;
    call.r1 = -1;
    expect_error<BoundsError>([&] { call.run(iq, ten_pulse_azimuths(1)); }, "IQ subset indices are out of bounds");
    call.K = 1;
    EXPECT_EQ(call.run(iq, ten_pulse_azimuths(1)).subset.rows(), 0);
}

}  // namespace
