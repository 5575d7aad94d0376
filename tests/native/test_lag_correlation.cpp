/*
 * Tests the argument checks of compute_ray_m and process_rays and the order in which they run,
 * writing through a strided result, and lags that leave no pairs. Each error case goes through
 * expect_error, which needs the exact exception type and message.
 */
#include <complex>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "expect_error.hpp"

#include "moments/lag_correlation.hpp"
#include "moments/process_rays.hpp"

using qorm::ColumnArray;
using qorm::RowMajorArray;
using qorm::proc::algs::lag_correlation::compute_ray_m;
using qorm::proc::algs::lag_correlation::compute_ray_m_array;
using cf = std::complex<float>;
using cd = std::complex<double>;

namespace {

// Element (r, c) is (r + 1, c - 2), so rows differ and no row is all zero.
RowMajorArray<cf> ramp(std::int64_t rows, std::int64_t cols) {
    RowMajorArray<cf> x(rows, cols);
    for (std::int64_t r = 0; r < rows; ++r)
        for (std::int64_t c = 0; c < cols; ++c) x(r, c) = cf(float(r + 1), float(c - 2));
    return x;
}

TEST(ComputeRayM, ResultLengthMustMatchRanges) {
    // Three input rows against a result of length 2.
    const auto x = ramp(3, 4);
    ColumnArray<cd> result(2);
    expect_error<std::invalid_argument>([&] { compute_ray_m(x, x, result, 0); }, "result length must equal the number of input ranges");
}

TEST(ComputeRayM, ShapeCheckComesFirst) {
    const auto x = ramp(3, 4);
    const auto y = ramp(3, 5);
    ColumnArray<cd> result(2);
    // The shapes differ and the result length is also wrong; the shape check comes first.
    expect_error<std::invalid_argument>([&] { compute_ray_m(x, y, result, 0); }, "Two array shapes not equal.");
}

TEST(ComputeRayM, WritesThroughStridedResult) {
    const auto x = ramp(3, 4);
    // Six slots with stride 2 give three result elements at even indices; the odd slots keep the
    // -7 fill, proving nothing writes between elements.
    std::vector<cd> storage(6, cd(-7, -7));
    compute_ray_m(x, x, qorm::mutable_vector_view(storage.data(), 3, 2), 1);
    const auto expected = compute_ray_m_array(x, x, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(storage[2 * i], expected(i));
        EXPECT_EQ(storage[2 * i + 1], cd(-7, -7));
    }
}

TEST(ComputeRayM, ExtremeLagsGiveZero) {
    const auto x = ramp(2, 5);
    // Rows are 5 long, so a lag of ±5 leaves no pairs; the int64 extremes must give the same
    // zeros.
    for (std::int64_t lag : {std::int64_t{5}, std::int64_t{-5}, INT64_MAX, INT64_MIN}) {
        const auto result = compute_ray_m_array(x, x, lag);
        EXPECT_EQ(result(0), cd(0, 0));
        EXPECT_EQ(result(1), cd(0, 0));
    }
}

TEST(ProcessRays, OutputShapeChecksInOrder) {
    using qorm::proc::moments::standard::LagProductView;
    using qorm::proc::moments::standard::process_rays;
    const auto h = ramp(2, 6);
    RowMajorArray<std::int64_t> bounds(1, 2);
    bounds << 0, 6;
    ColumnArray<std::int32_t> lags(1);
    lags << 1;
    // good has one row per bounds row and one column per lag; bad has an extra row.
    RowMajorArray<cd> good(1, 2), bad(2, 2);
    std::vector<LagProductView> none;
    // Each call has a single fault, showing which output each message names.
    expect_error<std::invalid_argument>([&] { process_rays(h, h, bounds, lags, none, good, good); },
                   "RH output count must equal lag count");
    std::vector<LagProductView> rh{LagProductView(good)};
    expect_error<std::invalid_argument>([&] { process_rays(h, h, bounds, lags, rh, bad, good); }, "RV has an incorrect output shape");
    expect_error<std::invalid_argument>([&] { process_rays(h, h, bounds, lags, rh, good, bad); }, "RX has an incorrect output shape");
    std::vector<LagProductView> rh_bad{LagProductView(bad)};
    expect_error<std::invalid_argument>([&] { process_rays(h, h, bounds, lags, rh_bad, good, good); }, "RH has an incorrect output shape");
}

}  // namespace
