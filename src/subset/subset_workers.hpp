// The two copy workers: range-neighbour and azimuth-window gathers of IQ
// samples into K (or one per window) consecutive result rows per output gate.
// Result is either a writable strided view of the caller's array
// (MutableMatrixView<T>) or the core's own dense matrix (RowMajorArray<T>);
// both are addressed through Eigen, so only the addressing differs. Every
// test runs before the first write.
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/strided_view.hpp"
#include "subset/index_arithmetic.hpp"
#include "subset/subset_checks.hpp"

namespace qorm::proc::algs::iq_subset {

// Copies one pulse run; unit-stride runs (the common C-ordered case) as one
// block, since Eigen cannot vectorise a copy whose strides are run-time values.
template <typename Target, typename Source>
void copy_pulses(Target&& target, const Source& source) {
    if (target.innerStride() == 1 && source.innerStride() == 1)
        std::copy_n(source.data(), source.size(), target.data());
    else
        target = source;
}

// Row i * K + m of result receives gate startRange + i - K/2 + Koffset + m
// (clamped to the gates of iq) over pulses fp ... lp.
template <typename T, typename Result>
void range_subset_iq(const MatrixView<T>& iq, Result& result, std::int64_t K, std::int64_t Koffset, std::int64_t NR,
                     std::int64_t startRange, std::int64_t fp, std::int64_t lp) {
    const std::int64_t width =
        check_range_subset(iq.rows(), iq.cols(), result.rows(), result.cols(), K, NR, fp, lp);
    // Any NR passes the row test when K is 0, and rows of no pulses may be
    // counted in billions: in neither case is there anything to copy.
    if (K == 0 || width == 0) return;
    const std::int64_t last_gate = iq.rows() - 1;
    for (std::int64_t i = 0; i < NR; ++i) {
        // i + m stays below K * NR, which the row test bounds by the result's rows.
        for (std::int64_t m = 0; m < K; ++m) {
            const std::int64_t gate =
                clamp_index(WideIndex(startRange) + Koffset + (i + m) - K / 2, 0, last_gate);
            copy_pulses(result.row(i * K + m), iq.row(gate).segment(fp, width));
        }
    }
}

// Row i * n + j of result receives gate startRange + i over pulses
// fps[j] ... lps[j], for the n windows of fps and lps. The windows are read
// when tested and again when copied: callers pass windows of their own, which
// no other thread writes and which do not lie in result.
template <typename T, typename Result>
void az_subset_iq(const MatrixView<T>& iq, Result& result, std::int64_t NR, std::int64_t startRange,
                  const VectorView<std::int64_t>& fps, const VectorView<std::int64_t>& lps) {
    check_az_subset(iq.rows(), iq.cols(), result.rows(), result.cols(), NR, startRange, fps, lps);
    const std::int64_t windows = fps.size();
    const std::int64_t width = result.cols();
    if (width == 0) return;  // the row count may be vast, yet there is nothing to copy
    for (std::int64_t i = 0; i < NR; ++i) {
        const auto source = iq.row(startRange + i);
        for (std::int64_t j = 0; j < windows; ++j)
            copy_pulses(result.row(i * windows + j), source.segment(fps[j], width));
    }
}

}  // namespace qorm::proc::algs::iq_subset
