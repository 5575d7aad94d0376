// Spectral mean velocity of the range gates of one ray, and its difference
// to a lag-correlation velocity.
#pragma once

#include "common/strided_view.hpp"
#include "common/worker_pool.hpp"

namespace qorm::proc::algs::scatter_classifier {

template <typename T>
struct MomentRayResult {
    ColumnArray<T> mean_velocity;
    ColumnArray<T> velocity_delta;
};

// Per row: the power-weighted circular mean velocity of the filtered
// spectrum around its peak bin (NaN without a valid spectrum), and its
// difference to vLagCorrelation, taken one unambiguous interval further when
// the two velocities sit on either side of a spectral gap (0 when the mean
// is NaN). Rows run on the pool. Throws std::invalid_argument when the
// spectra differ in shape or vLagCorrelation does not have one element a row.
template <typename T>
MomentRayResult<T> process_ray_m_impl(MatrixView<T> PSDHFdb, MatrixView<T> PSDHdb, VectorView<T> vLagCorrelation,
                                      T va, bool flipVel, utils::WorkerPool& pool);

// process_ray_m_impl on a pool of this call's own.
template <typename T>
MomentRayResult<T> process_ray_m(MatrixView<T> PSDHFdb, MatrixView<T> PSDHdb, VectorView<T> vLagCorrelation, T va,
                                 bool flipVel);

}  // namespace qorm::proc::algs::scatter_classifier
