// Lag products of every ray of a scan, each ray a window of pulses.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include "common/strided_view.hpp"

namespace qorm::proc::moments::standard {

using LagProductView = MutableMatrixView<std::complex<double>>;

// Throws std::invalid_argument "<name> has an incorrect output shape" unless
// view is nRays x nRanges.
void check_output_shape(const LagProductView& view, std::int64_t nRays, std::int64_t nRanges, const char* name);

// For ray r with window [start, stop) = pulseBoundaries(r, 0..1), writes row r
// of RV (V power), RX (lag-0 H/V cross product) and of RH[k] (H at lag
// lags[k]). Rays run in parallel; each lag product builds its own pool.
void process_rays(IqMatrix H, IqMatrix V, MatrixView<std::int64_t> pulseBoundaries, VectorView<std::int32_t> lags,
                  std::vector<LagProductView>& RH, LagProductView RV, LagProductView RX);

}  // namespace qorm::proc::moments::standard
