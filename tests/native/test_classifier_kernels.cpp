/*
 * Typed tests that run each scatter-classifier kernel for both float and double on small
 * hand-built inputs. They check velocity axis endpoints, spacing and unfolding, the sliding
 * variance with NaN and infinity, index and shape checks with their messages, and that
 * process_ray_s reproduces calc_variance plus calc_aggregation bit for bit. The matrix and vector
 * helpers fill Eigen arrays from row-major lists.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "classifier/aggregation.hpp"
#include "classifier/mean_velocity.hpp"
#include "classifier/membership.hpp"
#include "classifier/sliding_variance.hpp"
#include "classifier/spectrum_ray.hpp"
#include "classifier/velocity_axis.hpp"

namespace sc = qorm::proc::algs::scatter_classifier;
using qorm::ColumnArray;
using qorm::RowMajorArray;

namespace {

template <typename T>
constexpr T kNaN = std::numeric_limits<T>::quiet_NaN();

template <typename T>
RowMajorArray<T> matrix(std::int64_t rows, std::int64_t cols, std::vector<T> values) {
    // values must hold rows * cols entries; entry i goes to (i / cols, i % cols), so with cols 3
    // entry 4 lands at (1, 1).
    RowMajorArray<T> m(rows, cols);
    for (std::int64_t i = 0; i < rows * cols; ++i) m(i / cols, i % cols) = values[static_cast<std::size_t>(i)];
    return m;
}

template <typename T>
ColumnArray<T> vector(std::vector<T> values) {
    ColumnArray<T> v(static_cast<Eigen::Index>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) v(static_cast<Eigen::Index>(i)) = values[i];
    return v;
}

template <typename T>
class ClassifierKernels : public ::testing::Test {};
using ElementTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ClassifierKernels, ElementTypes);

// Each count in the fourth argument moves the last point out by 2 * va, and each count in the
// fifth moves the first point: with n 3 and va 10, one count turns 10, 0, -10 into 10, -10, -30. A
// single flipped point with two counts sits at -10 - 2 * 2 * 10 = -50.
TYPED_TEST(ClassifierKernels, VelocityAxisEndsAndUnfolds) {
    using T = TypeParam;
    const auto plain = sc::velocity_axis<T>(5, T(10), false, 0, 0);
    EXPECT_EQ(std::vector<T>(plain.data(), plain.data() + 5), (std::vector<T>{10, 5, 0, -5, -10}));
    const auto flipped = sc::velocity_axis<T>(2, T(10), true, 0, 0);
    EXPECT_EQ(flipped(0), T(-10));
    EXPECT_EQ(flipped(1), T(10));
    const auto left = sc::velocity_axis<T>(3, T(10), false, 1, 0);
    EXPECT_EQ(std::vector<T>(left.data(), left.data() + 3), (std::vector<T>{10, -10, -30}));
    const auto right = sc::velocity_axis<T>(3, T(10), false, 0, 1);
    EXPECT_EQ(std::vector<T>(right.data(), right.data() + 3), (std::vector<T>{30, 10, -10}));
    EXPECT_EQ(sc::velocity_axis<T>(1, T(10), true, 2, 0)(0), T(-50));
    EXPECT_EQ(sc::velocity_axis<T>(0, T(10), false, 0, 0).size(), 0);
}

// Interior points are start + i * step computed in double and rounded once to T, while the last
// point must be exactly -va rather than the sum.
TYPED_TEST(ClassifierKernels, VelocityAxisPointsRoundOnceFromDouble) {
    using T = TypeParam;
    const T va = T(7.3);
    const auto axis = sc::velocity_axis<T>(7, va, false, 0, 0);
    const double start = static_cast<double>(va);
    const double end = static_cast<double>(-va);
    const double step = (end - start) / 6.0;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(axis(i), static_cast<T>(start + double(i) * step)) << i;
    EXPECT_EQ(axis(6), -va);
}

// A zero Nyquist gives zeros however many unfolds are asked for, and a negative one simply runs
// the axis the other way.
TYPED_TEST(ClassifierKernels, VelocityAxisTakesZeroAndNegativeNyquistAsTheyAre) {
    using T = TypeParam;
    const auto zero = sc::velocity_axis<T>(4, T(0), false, 1, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(zero(i), T(0)) << i;
    const auto mirrored = sc::velocity_axis<T>(3, T(-10), false, 0, 0);
    EXPECT_EQ(std::vector<T>(mirrored.data(), mirrored.data() + 3), (std::vector<T>{-10, 0, 10}));
}

// The message includes the rejected count itself.
TYPED_TEST(ClassifierKernels, VelocityAxisRefusesNegativeCount) {
    try {
        sc::velocity_axis<TypeParam>(-3, TypeParam(1), false, 0, 0);
        FAIL() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Number of samples, -3, must be non-negative.");
    }
}

// The window of 3 is centred and cut at the edges, and the variance divides by the count: column 0
// sees 1 and 2, giving 0.25; column 1 sees 1, 2 and 3, giving 2/3.
TYPED_TEST(ClassifierKernels, VarianceOfShortRow) {
    using T = TypeParam;
    const auto row = matrix<T>(1, 3, {1, 2, 3});
    const auto v = sc::calc_variance<T>(row, 3);
    EXPECT_EQ(v(0, 0), T(0.25));
    EXPECT_EQ(v(0, 1), T(2) / T(3));
    EXPECT_EQ(v(0, 2), T(0.25));
}

TYPED_TEST(ClassifierKernels, VarianceStaysNaNAfterInfinityUntilReset) {
    using T = TypeParam;
    const T inf = std::numeric_limits<T>::infinity();
    // pts 2: column c uses c - 1 and c. The infinity poisons the state; the
    // NaN at column 3 leaves one counted value, whose removal resets it.
    const auto row = matrix<T>(1, 6, {1, inf, 2, kNaN<T>, 5, 7});
    const auto v = sc::calc_variance<T>(row, 2);
    EXPECT_EQ(v(0, 0), T(0));
    EXPECT_TRUE(std::isnan(v(0, 1)));
    EXPECT_TRUE(std::isnan(v(0, 2)));
    EXPECT_TRUE(std::isnan(v(0, 3)));
    // Column 4 holds only 5 once the NaN is skipped, giving 0; column 5 sees 5 and 7, mean 6,
    // giving 1.
    EXPECT_EQ(v(0, 4), T(0));
    EXPECT_EQ(v(0, 5), T(1));
}

TYPED_TEST(ClassifierKernels, MembershipIndexRange) {
    using T = TypeParam;
    // The input has no rows, so these pairs show that the index check does not depend on there
    // being data; all three pairs share one message.
    const RowMajorArray<T> empty(0, 5);
    for (auto [cls, field] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{{2, 0}, {0, 4}, {~0ull, 0}}) {
        try {
            sc::membership<T>(empty, cls, field);
            FAIL() << "expected std::out_of_range";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "membership class or field index is out of range");
        }
    }
}

TYPED_TEST(ClassifierKernels, AggregationShapeMismatch) {
    using T = TypeParam;
    const RowMajorArray<T> a = RowMajorArray<T>::Zero(2, 3);
    const RowMajorArray<T> narrow = RowMajorArray<T>::Zero(2, 2);
    // Each call has a single input narrower than the rest: psd for the aggregation and the rhohv
    // input for the ray.
    EXPECT_THROW(sc::calc_aggregation<T>(a, a, a, a, narrow, T(8)), std::invalid_argument);
    EXPECT_THROW(sc::process_ray_s<T>(a, a, narrow, 9, T(8)), std::invalid_argument);
}

TYPED_TEST(ClassifierKernels, RayClassificationComposesVarianceAndAggregation) {
    using T = TypeParam;
    const auto psd = matrix<T>(2, 4, {10, 20, 30, kNaN<T>, -5, 0, 5, 40});
    const auto zdr = matrix<T>(2, 4, {0.5, 1.5, 3, -2, 8, kNaN<T>, 1, 2});
    const auto rho = matrix<T>(2, 4, {0.99, 0.95, 0.5, 0.97, 0.2, 0.93, 0.999, 0.8});
    const auto result = sc::process_ray_s<T>(psd, zdr, rho, 3, T(8));
    const auto zdr_v = sc::calc_variance<T>(zdr, 3);
    const auto rho_v = sc::calc_variance<T>(rho, 3);
    const auto aggregation = sc::calc_aggregation<T>(zdr, rho, zdr_v, rho_v, psd, T(8));
    // Comparing shapes and raw bytes also requires NaN positions to match, which element-wise
    // equality cannot do because NaN never equals NaN.
    const auto same = [](const RowMajorArray<T>& a, const RowMajorArray<T>& b) {
        return a.rows() == b.rows() && a.cols() == b.cols() &&
               std::memcmp(a.data(), b.data(), sizeof(T) * static_cast<std::size_t>(a.size())) == 0;
    };
    EXPECT_TRUE(same(result.szdr_variance, zdr_v));
    EXPECT_TRUE(same(result.srhohv_variance, rho_v));
    EXPECT_TRUE(same(result.class0_score, aggregation.class0_score));
    EXPECT_TRUE(same(result.class_ratio, aggregation.class_ratio));
    EXPECT_TRUE(same(result.filtered_psd_db, aggregation.filtered_psd_db));
}

TYPED_TEST(ClassifierKernels, MeanVelocityAcrossGap) {
    using T = TypeParam;
    const auto filtered = matrix<T>(3, 5, {kNaN<T>, kNaN<T>, kNaN<T>, kNaN<T>, 20,  //
                                           kNaN<T>, kNaN<T>, kNaN<T>, kNaN<T>, 20,  //
                                           kNaN<T>, 0, 10, 0, kNaN<T>});
    const auto unfiltered = matrix<T>(3, 5, {20, 0, -10, 0, 20,  //
                                             20, 0, 10, 0, -10,  //
                                             kNaN<T>, 0, 10, 0, kNaN<T>});
    // Rows 0 and 1 have identical filtered rows and lags, so their different velocity_delta comes
    // only from the unfiltered rows.
    const auto lag = vector<T>({9, 9, 1});
    for (bool flip : {false, true}) {
        const auto result = sc::process_ray_m<T>(filtered, unfiltered, lag, T(10), flip);
        // The peak velocity +va folds onto -va whichever way the axis runs.
        EXPECT_EQ(result.mean_velocity(0), T(-10)) << flip;
        EXPECT_EQ(result.velocity_delta(0), T(1)) << flip;
        EXPECT_EQ(result.velocity_delta(1), T(-19)) << flip;
        // Row 2's expectations are checked in both directions, but their failure output carries no
        // flip tag.
        EXPECT_EQ(result.mean_velocity(2), T(0));
        EXPECT_EQ(result.velocity_delta(2), T(-1));
    }
}

TYPED_TEST(ClassifierKernels, MeanVelocityChecksShapeBeforeLength) {
    using T = TypeParam;
    const RowMajorArray<T> a = RowMajorArray<T>::Zero(3, 5);
    const RowMajorArray<T> b = RowMajorArray<T>::Zero(3, 6);
    const ColumnArray<T> short_lag = ColumnArray<T>::Zero(2);
    // Both the shape and the lag length are wrong here, and the shape message must win.
    try {
        sc::process_ray_m<T>(a, b, short_lag, T(10), false);
        FAIL() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "all input arrays must have the same shape");
    }
    try {
        sc::process_ray_m<T>(a, a, short_lag, T(10), false);
        FAIL() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "vLagCorrelation length must equal the number of spectrum rows");
    }
}

}  // namespace
