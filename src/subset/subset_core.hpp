// IQ subset of one azimuth of a scan: the swath of pulses around the
// azimuth's centre pulse, for a run of range gates, alone (K = 1), with K
// neighbouring gates (range strategy) or in K neighbouring azimuths
// (azimuth strategy), K consecutive rows per output gate.
#pragma once

#include <complex>
#include <cstdint>

#include "common/strided_view.hpp"

namespace qorm::proc::algs::iq_subset {

template <typename T>
struct SubsetResult {
    RowMajorArray<T> subset;  // nr * K rows by np pulses; 0 x 0 for a shape-only call
    std::int64_t nr = 0;      // output range gates
    std::int64_t np = 0;      // pulses per row
};

// pulseBoundaries: one row per azimuth, columns 0 and 1 its first and last
// pulse (inclusive). iranges: first and last output range gate (inclusive).
// Throws ArgumentError or BoundsError for refused arguments, std::bad_alloc
// for an output too large to allocate; nothing is copied before every test
// has passed.
template <typename T>
SubsetResult<T> subset_iq(const MatrixView<T>& iq, std::int64_t iaz, std::int64_t naz, bool azIncreasing,
                          const MatrixView<std::int64_t>& pulseBoundaries, const VectorView<std::int64_t>& iranges,
                          std::int64_t swathPulses, std::int64_t K, std::int64_t KOffset, std::int64_t avgStrat,
                          bool shapeOnly);

extern template SubsetResult<std::complex<float>> subset_iq(const MatrixView<std::complex<float>>&, std::int64_t,
                                                            std::int64_t, bool, const MatrixView<std::int64_t>&,
                                                            const VectorView<std::int64_t>&, std::int64_t,
                                                            std::int64_t, std::int64_t, std::int64_t, bool);
extern template SubsetResult<std::complex<double>> subset_iq(const MatrixView<std::complex<double>>&, std::int64_t,
                                                             std::int64_t, bool, const MatrixView<std::int64_t>&,
                                                             const VectorView<std::int64_t>&, std::int64_t,
                                                             std::int64_t, std::int64_t, std::int64_t, bool);

}  // namespace qorm::proc::algs::iq_subset
