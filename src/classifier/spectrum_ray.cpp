/*
 * Runs the sliding-variance and class-aggregation stages over one ray's spectral fields and packs
 * their five outputs into a SpectrumRayResult. The shape check comes first. The two variances then
 * share the caller's pool, and the aggregation reads them through borrowed views before they are
 * moved into the result. The templates are instantiated here for float and double only.
 */
#include "classifier/spectrum_ray.hpp"

#include <stdexcept>
#include <utility>

#include "classifier/aggregation.hpp"
#include "classifier/sliding_variance.hpp"

namespace qorm::proc::algs::scatter_classifier {

namespace {

// Borrows the array's buffer as a row-major view with row stride cols and column stride 1, so the
// array must outlive the view and keep its size.
template <typename T>
MatrixView<T> view_of(const RowMajorArray<T>& array) {
    return matrix_view(array.data(), array.rows(), array.cols(), array.cols(), 1);
}

}  // namespace

template <typename T>
SpectrumRayResult<T> process_ray_s_impl(MatrixView<T> PSDH, MatrixView<T> sZDR, MatrixView<T> sRHOHV,
                                        std::int64_t pts, T filterStrength, utils::WorkerPool& pool) {
    if (sZDR.rows() != PSDH.rows() || sRHOHV.rows() != PSDH.rows() || sZDR.cols() != PSDH.cols() ||
        sRHOHV.cols() != PSDH.cols())
        throw std::invalid_argument("all input arrays must have the same shape");
    RowMajorArray<T> szdr_variance = calc_variance_impl<T>(sZDR, pts, pool);
    RowMajorArray<T> srhohv_variance = calc_variance_impl<T>(sRHOHV, pts, pool);
    // These views point into szdr_variance and srhohv_variance, so those arrays are moved into the
    // result only after the aggregation has returned.
    AggregationResult<T> aggregation =
        calc_aggregation_impl<T>(sZDR, sRHOHV, view_of(szdr_variance), view_of(srhohv_variance), PSDH, filterStrength);
    return {std::move(szdr_variance), std::move(srhohv_variance), std::move(aggregation.class0_score),
            std::move(aggregation.class_ratio), std::move(aggregation.filtered_psd_db)};
}

template <typename T>
SpectrumRayResult<T> process_ray_s(MatrixView<T> PSDH, MatrixView<T> sZDR, MatrixView<T> sRHOHV, std::int64_t pts,
                                   T filterStrength) {
    // The pool's threads are joined when it leaves scope, after the result has already been built.
    utils::WorkerPool pool(utils::default_thread_count());
    return process_ray_s_impl<T>(PSDH, sZDR, sRHOHV, pts, filterStrength, pool);
}

template SpectrumRayResult<float> process_ray_s_impl<float>(MatrixView<float>, MatrixView<float>, MatrixView<float>,
                                                            std::int64_t, float, utils::WorkerPool&);
template SpectrumRayResult<double> process_ray_s_impl<double>(MatrixView<double>, MatrixView<double>,
                                                              MatrixView<double>, std::int64_t, double,
                                                              utils::WorkerPool&);
template SpectrumRayResult<float> process_ray_s<float>(MatrixView<float>, MatrixView<float>, MatrixView<float>,
                                                       std::int64_t, float);
template SpectrumRayResult<double> process_ray_s<double>(MatrixView<double>, MatrixView<double>, MatrixView<double>,
                                                         std::int64_t, double);

}  // namespace qorm::proc::algs::scatter_classifier
