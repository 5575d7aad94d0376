// Mean lag products of two IQ matrices, one per range gate.
#pragma once

#include <complex>
#include <cstdint>

#include "common/strided_view.hpp"

namespace qorm::proc::algs::lag_correlation {

// result[i] = (1/N) * sum_j X1[i, j + m] * conj(X2[i, j]) over the j for
// which both samples exist; N is the full sample count whatever the lag.
// Range gates run in parallel on a pool of this call's own.
void compute_ray_m(IqMatrix X1, IqMatrix X2, MutableVectorView<std::complex<double>> result, std::int64_t m);

// compute_ray_m into a new vector of X1's row count.
ColumnArray<std::complex<double>> compute_ray_m_array(IqMatrix X1, IqMatrix X2, std::int64_t m);

}  // namespace qorm::proc::algs::lag_correlation
