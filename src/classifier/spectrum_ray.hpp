// Classification of the spectral bins of one ray in a single pass.
#pragma once

#include <cstdint>

#include "common/strided_view.hpp"
#include "common/worker_pool.hpp"

namespace qorm::proc::algs::scatter_classifier {

template <typename T>
struct SpectrumRayResult {
    RowMajorArray<T> szdr_variance;
    RowMajorArray<T> srhohv_variance;
    RowMajorArray<T> class0_score;
    RowMajorArray<T> class_ratio;
    RowMajorArray<T> filtered_psd_db;
};

// Sliding variances of sZDR and sRHOHV, then the class aggregation of the
// five fields. Throws std::invalid_argument unless the inputs share a shape.
template <typename T>
SpectrumRayResult<T> process_ray_s_impl(MatrixView<T> PSDH, MatrixView<T> sZDR, MatrixView<T> sRHOHV,
                                        std::int64_t pts, T filterStrength, utils::WorkerPool& pool);

// process_ray_s_impl on a pool of this call's own.
template <typename T>
SpectrumRayResult<T> process_ray_s(MatrixView<T> PSDH, MatrixView<T> sZDR, MatrixView<T> sRHOHV, std::int64_t pts,
                                   T filterStrength);

}  // namespace qorm::proc::algs::scatter_classifier
