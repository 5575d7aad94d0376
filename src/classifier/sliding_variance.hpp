// Population variance of the valid values in a window sliding along rows.
#pragma once

#include <cstdint>

#include "common/strided_view.hpp"
#include "common/worker_pool.hpp"

namespace qorm::proc::algs::scatter_classifier {

// Element (r, c) is the variance M2 / n of the non-NaN values of row r in
// columns [c - pts / 2, c - pts / 2 + pts), cut off at the row's ends; NaN
// where the window holds no value, and everywhere when pts <= 0. The window
// is updated incrementally in T, one row per pool task.
template <typename T>
RowMajorArray<T> calc_variance_impl(MatrixView<T> field, std::int64_t pts, utils::WorkerPool& pool);

// calc_variance_impl on a pool of this call's own.
template <typename T>
RowMajorArray<T> calc_variance(MatrixView<T> field, std::int64_t pts);

}  // namespace qorm::proc::algs::scatter_classifier
