/*
 * Converts a dB matrix to linear power, always in double. db_to_linear builds a pool sized by
 * default_thread_count for each call and passes it to db_to_linear_impl. Other code can call
 * db_to_linear_impl with a pool it already has.
 */
#include "classifier/db_to_linear.hpp"

#include <cmath>
#include <cstdint>

namespace qorm::proc::algs::scatter_classifier {

template <typename T>
RowMajorArray<double> db_to_linear_impl(MatrixView<T> input, utils::WorkerPool& pool) {
    RowMajorArray<double> result(input.rows(), input.cols());
    // Empty rows are not handed out one by one: an empty input may have 2^60.
    if (result.size() == 0) return result;
    // Each task fills one row of result, so tasks never write the same element. Example: 20 dB
    // becomes 100.0 and -10 dB becomes 0.1.
    pool.pfor(0, input.rows(), [&](std::int64_t r) {
        for (Eigen::Index c = 0; c < input.cols(); ++c)
            result(r, c) = std::pow(10.0, static_cast<double>(input(r, c)) / 10.0);
    });
    return result;
}

template <typename T>
RowMajorArray<double> db_to_linear(MatrixView<T> input) {
    // The pool lives only for this call and is destroyed after the result is returned.
    utils::WorkerPool pool(utils::default_thread_count());
    return db_to_linear_impl<T>(input, pool);
}

template RowMajorArray<double> db_to_linear_impl<float>(MatrixView<float>, utils::WorkerPool&);
template RowMajorArray<double> db_to_linear_impl<double>(MatrixView<double>, utils::WorkerPool&);
template RowMajorArray<double> db_to_linear<float>(MatrixView<float>);
template RowMajorArray<double> db_to_linear<double>(MatrixView<double>);

}  // namespace qorm::proc::algs::scatter_classifier
