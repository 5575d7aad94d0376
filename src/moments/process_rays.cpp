/*
 * Computes, for each ray, lag products over that ray's pulse window of two IQ matrices whose rows
 * are range gates and whose columns are pulses. process_rays checks the shapes, takes copies of
 * the window bounds and lags, and then hands each ray to a worker pool. Each task writes only row
 * r of RV, RX and every RH[k], so no two tasks write the same output row. All outputs are
 * caller-owned nRays x nRanges views.
 */
#include "moments/process_rays.hpp"

#include <stdexcept>
#include <string>

#include "common/worker_pool.hpp"
#include "moments/lag_correlation.hpp"

namespace qorm::proc::moments::standard {

using algs::lag_correlation::compute_ray_m;

void check_output_shape(const LagProductView& view, std::int64_t nRays, std::int64_t nRanges, const char* name) {
    if (view.rows() != nRays || view.cols() != nRanges)
        throw std::invalid_argument(std::string(name) + " has an incorrect output shape");
}

void process_rays(IqMatrix H, IqMatrix V, MatrixView<std::int64_t> pulseBoundaries, VectorView<std::int32_t> lags,
                  std::vector<LagProductView>& RH, LagProductView RV, LagProductView RX) {
    if (H.rows() != V.rows() || H.cols() != V.cols()) throw std::invalid_argument("Two array shapes not equal.");
    // Only the first two columns are read, as start and stop; any extra columns are ignored.
    if (pulseBoundaries.cols() < 2) throw std::invalid_argument("pulseBoundaries must have at least two columns");
    if (static_cast<std::int64_t>(RH.size()) != lags.size())
        throw std::invalid_argument("RH output count must equal lag count");
    const std::int64_t nRays = pulseBoundaries.rows();
    const std::int64_t nRanges = H.rows();
    const std::int64_t nPulses = H.cols();
    check_output_shape(RV, nRays, nRanges, "RV");
    check_output_shape(RX, nRays, nRanges, "RX");
    for (const auto& view : RH) check_output_shape(view, nRays, nRanges, "RH");

    // The tasks test and use one reading of the windows and lags, taken
    // before any of them starts: another thread may write the caller's arrays
    // while the rays run.
    const RowMajorArray<std::int64_t> windows = pulseBoundaries.leftCols(2);
    const ColumnArray<std::int32_t> lag_values = lags;

    utils::WorkerPool pool(utils::default_thread_count());
    pool.pfor(0, nRays, [&](std::int64_t r) {
        const std::int64_t start = windows(r, 0);
        const std::int64_t stop = windows(r, 1);
        // Example: window (3, 8) with 10 pulses keeps pulses 3..7, and stop == start gives an
        // empty slice.
        if (start < 0 || stop < start || stop > nPulses)
            throw std::out_of_range("pulse boundary is outside the IQ matrix");
        const auto H_r = H.middleCols(start, stop - start);
        const auto V_r = V.middleCols(start, stop - start);
        // Row r is viewed as a column so the result fills one entry per range gate; RV pairs V
        // with itself at lag 0.
        compute_ray_m(V_r, V_r, RV.row(r).transpose(), 0);
        compute_ray_m(H_r, V_r, RX.row(r).transpose(), 0);
        for (std::int64_t k = 0; k < lag_values.size(); ++k)
            compute_ray_m(H_r, H_r, RH[k].row(r).transpose(), lag_values(k));
    });
}

}  // namespace qorm::proc::moments::standard
