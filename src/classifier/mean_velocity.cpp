/*
 * For each range gate of a ray, computes a mean Doppler velocity and its difference to a given
 * lag-correlation velocity. process_ray_m_impl checks the shapes, converts both spectra from dB to
 * linear, builds the velocity axis, and packs them with va into one RowInputs. Pool tasks read
 * that RowInputs without changing it. Each task runs mean_velocity_of_row for its row. That
 * function finds the peak of the filtered power and averages the bin velocities, weighted by power
 * and folded around the peak, then folds the result back into the interval. It calls across_gap,
 * which looks at the unfiltered spectrum, to decide whether the difference is taken one interval
 * further. Each task writes only its own row's two outputs.
 */
#include "classifier/mean_velocity.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "classifier/db_to_linear.hpp"
#include "classifier/velocity_axis.hpp"

namespace qorm::proc::algs::scatter_classifier {

namespace {

// x folded into the unambiguous interval [-va, va).
template <typename T>
T fold(T x, T va) {
    // Shifts x so the interval starts at 0, takes it modulo 2 * va, and shifts back. Example with
    // va = 10: x = 12 gives s = 22, 22 - 1 * 20 = 2, and 2 - 10 = -8. x = 10 folds to -10, and x =
    // -10 stays -10.
    const T s = x + va;
    const T d = va + va;
    return (s - std::floor(s / d) * d) - va;
}

// The bin whose velocity is nearest to v; ties and NaN distances keep the
// lower bin.
template <typename T>
std::int64_t nearest_bin(const ColumnArray<T>& axis, T v) {
    // Reads axis(0), so the axis must not be empty; mean_velocity_of_row calls across_gap only
    // when there are at least two bins.
    std::int64_t best = 0;
    T best_distance = std::abs(axis(0) - v);
    for (std::int64_t c = 1; c < axis.size(); ++c) {
        const T distance = std::abs(axis(c) - v);
        // Strict less-than keeps the earlier bin on a tie. A NaN distance never compares less, so
        // it is never chosen.
        if (distance < best_distance) {
            best = c;
            best_distance = distance;
        }
    }
    return best;
}

using LinearRow = Eigen::Ref<const Eigen::Array<double, 1, Eigen::Dynamic>>;

// Smallest non-NaN value of row[first..last], +infinity if there is none.
double smallest_valid(const LinearRow& row, std::int64_t first, std::int64_t last,
                      double smallest = std::numeric_limits<double>::infinity()) {
    // NaN fails the comparison and is skipped. Bounds are inclusive. Passing smallest carries a
    // minimum already found, which lets one call cover two ranges.
    for (std::int64_t c = first; c <= last; ++c)
        if (row(c) < smallest) smallest = row(c);
    return smallest;
}

// Counts NaN elements in the inclusive range first..last.
std::int64_t count_nan(const LinearRow& row, std::int64_t first, std::int64_t last) {
    std::int64_t count = 0;
    for (std::int64_t c = first; c <= last; ++c)
        if (std::isnan(row(c))) ++count;
    return count;
}

// Holds references, so the arrays and axis must outlive every pool task; in process_ray_m_impl
// they are locals that outlive the pfor.
template <typename T>
struct RowInputs {
    const RowMajorArray<double>& filtered;
    const RowMajorArray<double>& unfiltered;
    const ColumnArray<T>& axis;
    T va;
};

// Whether the spectral mean v and the lag velocity u lie on opposite sides
// of a gap: a dip of the unfiltered power between their nearest bins that
// the filter has mostly removed.
template <typename T>
bool across_gap(const RowInputs<T>& in, std::int64_t a, T v, T u) {
    const std::int64_t cols = in.axis.size();
    const std::int64_t iv = nearest_bin(in.axis, v);
    const std::int64_t iu = nearest_bin(in.axis, u);
    // Both velocities fall in the same bin, so there is nothing between them to check.
    if (iv == iu) return false;
    const std::int64_t lo = std::min(iv, iu);
    const std::int64_t hi = std::max(iv, iu);
    const LinearRow H = in.unfiltered.row(a);
    // The inner range lo..hi and the outer ranges 0..lo and hi..cols-1 both include the end bins
    // lo and hi.
    const double inner = smallest_valid(H, lo, hi);
    const double outer = smallest_valid(H, hi, cols - 1, smallest_valid(H, 0, lo));
    // There is a gap only when the unfiltered power between the two bins dips strictly below its
    // minimum outside them. If every inner value is NaN, inner is +infinity and the test fails.
    if (inner >= outer) return false;
    const LinearRow F = in.filtered.row(a);
    // Compares the share of NaN bins in the filtered spectrum inside the range with the share
    // outside. The outer count is (lo + 1) + (cols - hi). Example: cols = 8, lo = 2, hi = 5 gives
    // 4 inner bins and 6 outer bins. Three NaN inside (0.75) against two outside (0.33) counts as
    // a gap.
    const auto n_in = count_nan(F, lo, hi);
    const auto n_out = count_nan(F, 0, lo) + count_nan(F, hi, cols - 1);
    return static_cast<double>(n_in) / static_cast<double>(hi - lo + 1) >=
           static_cast<double>(n_out) / static_cast<double>(lo + 1 + cols - hi);
}

template <typename T>
void mean_velocity_of_row(const RowInputs<T>& in, std::int64_t a, T u, T& mean_velocity, T& velocity_delta) {
    const std::int64_t cols = in.axis.size();
    const LinearRow F = in.filtered.row(a);
    double sum = 0.0;
    std::int64_t peak_bin = -1;
    // First pass: sums the non-NaN linear power and keeps the first bin with the largest power.
    for (std::int64_t c = 0; c < cols; ++c) {
        if (std::isnan(F(c))) continue;
        sum = sum + F(c);
        if (peak_bin < 0 || F(c) > F(peak_bin)) peak_bin = c;
    }
    // A row with no valid bin, a NaN lag velocity or total power below 1e-10 gets a NaN mean and a
    // delta of 0.
    if (peak_bin < 0 || std::isnan(u) || sum < 1e-10) {
        mean_velocity = std::numeric_limits<T>::quiet_NaN();
        velocity_delta = T(0);
        return;
    }

    // Offsets from the peak are folded, so power aliased across ±va counts next to the peak
    // instead of an interval away. Example: va = 10 and peak at 9 give a bin at -9 an offset of
    // fold(-18) = 2.
    const T peak = in.axis(peak_bin);
    double total = 0.0;
    for (std::int64_t c = 0; c < cols; ++c) {
        if (std::isnan(F(c))) continue;
        const double product = static_cast<double>(fold<T>(in.axis(c) - peak, in.va)) * F(c);
        // Skips products that are NaN, such as those from a NaN axis value, while their power
        // stays in sum.
        if (!std::isnan(product)) total = total + product;
    }
    // Mean offset plus peak, folded back. Example: offsets 0 and 2 with equal power around a peak
    // of 9 give 1 + 9 = 10, which folds to -10.
    const T v = fold<T>(static_cast<T>(total / sum) + peak, in.va);
    mean_velocity = v;
    if (std::isnan(v)) {
        velocity_delta = T(0);
        return;
    }
    // With fewer than two bins, across_gap cannot run, because nearest_bin would need axis(0) and
    // there would be no range between bins.
    if (cols < 2 || !across_gap(in, a, v, u)) {
        velocity_delta = v - u;
        return;
    }
    // Across a gap, v is compared with u moved one interval of 2 * va toward v's side. Example: va
    // = 10, v = 8, u = -7 gives 8 - (20 - 7) = -5 instead of 15.
    const T interval = in.va + in.va;
    velocity_delta = v > u ? v - (interval + u) : (v + interval) - u;
}

}  // namespace

template <typename T>
MomentRayResult<T> process_ray_m_impl(MatrixView<T> PSDHFdb, MatrixView<T> PSDHdb, VectorView<T> vLagCorrelation,
                                      T va, bool flipVel, utils::WorkerPool& pool) {
    // Both checks run before any conversion, so bad input raises std::invalid_argument before the
    // pool gets any work.
    if (PSDHFdb.rows() != PSDHdb.rows() || PSDHFdb.cols() != PSDHdb.cols())
        throw std::invalid_argument("all input arrays must have the same shape");
    if (vLagCorrelation.size() != PSDHFdb.rows())
        throw std::invalid_argument("vLagCorrelation length must equal the number of spectrum rows");
    // Both spectra are converted in full on the same pool before any row task starts; the row
    // tasks then only read them.
    const RowMajorArray<double> filtered = db_to_linear_impl<T>(PSDHFdb, pool);
    const RowMajorArray<double> unfiltered = db_to_linear_impl<T>(PSDHdb, pool);
    const ColumnArray<T> axis = velocity_axis<T>(PSDHFdb.cols(), va, flipVel, 0, 0);
    const RowInputs<T> inputs{filtered, unfiltered, axis, va};

    const std::int64_t rows = PSDHFdb.rows();
    MomentRayResult<T> result{ColumnArray<T>(rows), ColumnArray<T>(rows)};
    // Task a writes only element a of each output array, so tasks never share a write.
    pool.pfor(0, rows, [&](std::int64_t a) {
        mean_velocity_of_row(inputs, a, vLagCorrelation(a), result.mean_velocity(a), result.velocity_delta(a));
    });
    return result;
}

template <typename T>
MomentRayResult<T> process_ray_m(MatrixView<T> PSDHFdb, MatrixView<T> PSDHdb, VectorView<T> vLagCorrelation, T va,
                                 bool flipVel) {
    // The pool lives only for this call.
    utils::WorkerPool pool(utils::default_thread_count());
    return process_ray_m_impl<T>(PSDHFdb, PSDHdb, vLagCorrelation, va, flipVel, pool);
}

// Explicit instantiations for float and double.
template MomentRayResult<float> process_ray_m_impl<float>(MatrixView<float>, MatrixView<float>, VectorView<float>,
                                                          float, bool, utils::WorkerPool&);
template MomentRayResult<double> process_ray_m_impl<double>(MatrixView<double>, MatrixView<double>,
                                                            VectorView<double>, double, bool, utils::WorkerPool&);
template MomentRayResult<float> process_ray_m<float>(MatrixView<float>, MatrixView<float>, VectorView<float>, float,
                                                     bool);
template MomentRayResult<double> process_ray_m<double>(MatrixView<double>, MatrixView<double>, VectorView<double>,
                                                       double, bool);

}  // namespace qorm::proc::algs::scatter_classifier
