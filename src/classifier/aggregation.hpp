// Class scores of spectral bins and the class-weighted filtering of the H
// power spectrum.
#pragma once

#include "common/strided_view.hpp"

namespace qorm::proc::algs::scatter_classifier {

template <typename T>
struct AggregationResult {
    RowMajorArray<T> class0_score;
    RowMajorArray<T> class_ratio;
    RowMajorArray<T> filtered_psd_db;
};

// Weighted sums of the eight memberships, each limited to [0, 1]; the ratio
// is the class-0 share of both scores and the filtered spectrum is PSDH
// times the class-0 score to the power filterStrength, in linear units.
// Throws std::invalid_argument unless all five inputs have one shape.
template <typename T>
AggregationResult<T> calc_aggregation_impl(MatrixView<T> sZDR, MatrixView<T> sRHOHV, MatrixView<T> sZDRv,
                                           MatrixView<T> sRHOHVv, MatrixView<T> PSDH, T filterStrength);

template <typename T>
AggregationResult<T> calc_aggregation(MatrixView<T> sZDR, MatrixView<T> sRHOHV, MatrixView<T> sZDRv,
                                      MatrixView<T> sRHOHVv, MatrixView<T> PSDH, T filterStrength);

}  // namespace qorm::proc::algs::scatter_classifier
