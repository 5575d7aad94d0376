/*
 * Computes, for each row, the variance of a sliding window of pts columns, ignoring NaN.
 * RunningVariance updates the mean and the sum of squared deviations as samples enter and leave
 * the window, so each column costs constant work. Rows are spread over the pool. Each task has its
 * own accumulator and writes only its own row.
 */
#include "classifier/sliding_variance.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qorm::proc::algs::scatter_classifier {

namespace {

// Welford's running mean and sum of squared deviations, with removal.
template <typename T>
class RunningVariance {
public:
    // Welford update. NaN is ignored, so the sample count only covers valid values.
    void add(T x) {
        if (std::isnan(x)) return;
        ++n_;
        const T d = x - mean_;
        mean_ = mean_ + d / static_cast<T>(n_);
        m2_ = m2_ + (x - mean_) * d;
    }

    // Only values that add accepted get removed, because NaN is skipped here too, so n_ never
    // drops below 0.
    void remove(T x) {
        if (std::isnan(x)) return;
        // Removing the last sample resets all state exactly, so rounding residue does not carry
        // into later windows.
        if (n_ == 1) {
            n_ = 0;
            mean_ = T(0);
            m2_ = T(0);
            return;
        }
        // Reverses the add step: new_mean is the mean of the remaining n_ - 1 samples, and m2_
        // loses the removed sample's share.
        const T new_mean = (static_cast<T>(n_) * mean_ - x) / static_cast<T>(n_ - 1);
        m2_ = m2_ - (x - mean_) * (x - new_mean);
        --n_;
        mean_ = new_mean;
        // Cancellation can leave a tiny negative residue; NaN stays NaN.
        if (m2_ < T(0)) m2_ = T(0);
    }

    // Population variance, dividing by n and not n - 1. A window with no valid samples gives NaN.
    T variance() const { return n_ > 0 ? m2_ / static_cast<T>(n_) : std::numeric_limits<T>::quiet_NaN(); }

private:
    std::int64_t n_ = 0;
    T mean_ = T(0);
    T m2_ = T(0);
};

// min(c + reach, cols) without forming c + reach when it would pass cols.
std::int64_t window_end(std::int64_t c, std::int64_t reach, std::int64_t cols) {
    // Avoids overflow in c + reach when pts is close to the int64 maximum.
    return reach >= cols - c ? cols : c + reach;
}

}  // namespace

template <typename T>
RowMajorArray<T> calc_variance_impl(MatrixView<T> field, std::int64_t pts, utils::WorkerPool& pool) {
    const std::int64_t rows = field.rows();
    const std::int64_t cols = field.cols();
    RowMajorArray<T> result(rows, cols);
    // A non-positive pts or zero columns gives an all-NaN result of the input shape.
    if (pts <= 0 || cols == 0) {
        result.setConstant(std::numeric_limits<T>::quiet_NaN());
        return result;
    }
    // Example: pts = 9 gives left = 4 and right = 5, so the window is columns c-4..c+4. pts = 4
    // gives 2 and 2, so the window is c-2..c+1.
    const std::int64_t left = pts / 2;
    const std::int64_t right = left + pts % 2;
    pool.pfor(0, rows, [&](std::int64_t r) {
        RunningVariance<T> window;
        std::int64_t lo = 0;
        // The first window is columns 0..right-1, cut at the end of the row.
        std::int64_t hi = std::min(right, cols);
        for (std::int64_t j = 0; j < hi; ++j) window.add(field(r, j));
        result(r, 0) = window.variance();
        for (std::int64_t c = 1; c < cols; ++c) {
            // Moves the left edge first, then the right edge. Each column enters and leaves the
            // window at most once per row.
            const std::int64_t new_lo = std::max<std::int64_t>(0, c - left);
            for (; lo < new_lo; ++lo) window.remove(field(r, lo));
            const std::int64_t new_hi = window_end(c, right, cols);
            for (; hi < new_hi; ++hi) window.add(field(r, hi));
            result(r, c) = window.variance();
        }
    });
    return result;
}

template <typename T>
RowMajorArray<T> calc_variance(MatrixView<T> field, std::int64_t pts) {
    utils::WorkerPool pool(utils::default_thread_count());
    return calc_variance_impl<T>(field, pts, pool);
}

template RowMajorArray<float> calc_variance_impl<float>(MatrixView<float>, std::int64_t, utils::WorkerPool&);
template RowMajorArray<double> calc_variance_impl<double>(MatrixView<double>, std::int64_t, utils::WorkerPool&);
template RowMajorArray<float> calc_variance<float>(MatrixView<float>, std::int64_t);
template RowMajorArray<double> calc_variance<double>(MatrixView<double>, std::int64_t);

}  // namespace qorm::proc::algs::scatter_classifier
