// Conversion of spectra from decibels to linear power.
#pragma once

#include "common/strided_view.hpp"
#include "common/worker_pool.hpp"

namespace qorm::proc::algs::scatter_classifier {

// pow(10.0, double(x) / 10.0) for every element, in double whatever T is;
// one row per pool task.
template <typename T>
RowMajorArray<double> db_to_linear_impl(MatrixView<T> input, utils::WorkerPool& pool);

// db_to_linear_impl on a pool of this call's own.
template <typename T>
RowMajorArray<double> db_to_linear(MatrixView<T> input);

}  // namespace qorm::proc::algs::scatter_classifier
