/*
 * Builds the IQ subset the bindings return. validate_arguments reads the gate run from iranges and
 * checks the scalars. subset_iq then sends K >= 2 under the azimuth strategy to
 * azimuth_neighbour_subset and every other call to single_azimuth_subset. Both find pulse windows
 * from pulseBoundaries rows, fill in nr and np, and return early for a shape-only call. Otherwise
 * they size the output with allocate_subset and fill it through a copy worker, which repeats its
 * own tests before the first write.
 */
#include "subset/subset_core.hpp"

#include <algorithm>
#include <limits>
#include <new>

#include "subset/index_arithmetic.hpp"
#include "subset/pulse_window.hpp"
#include "subset/subset_checks.hpp"
#include "subset/subset_errors.hpp"
#include "subset/subset_workers.hpp"

namespace qorm::proc::algs::iq_subset {

namespace {

// Start value of the two minimum searches below; with K >= 2 there, their first pass always
// replaces it.
constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();

// First output range gate and number of output range gates.
struct GateRun {
    std::int64_t r0;
    std::int64_t nr;
};

GateRun validate_arguments(std::int64_t K, std::int64_t KOffset, std::int64_t avgStrat,
                           const MatrixView<std::int64_t>& pulseBoundaries, const VectorView<std::int64_t>& iranges) {
    if (K < 1) throw ArgumentError("K must be greater than 0.");
    if (KOffset != 0 && KOffset != 1) throw ArgumentError("Valid values for KOffset: {0(low), 1(high)}");
    if (avgStrat != 0 && avgStrat != 1) throw ArgumentError("Valid values for avgStrat: {0(range), 1(azimuth)}");
    if (pulseBoundaries.cols() < 2) throw ArgumentError("pulseBoundaries must have at least two columns");
    if (iranges.size() < 2) throw ArgumentError("iranges must contain a start and end index");
    // Example: iranges [10, 12] gives r0 10 and nr 3; [10, 9] gives nr 0, an empty run that
    // passes, while [10, 8] gives -1 and is refused.
    GateRun gates{iranges[0], 0};
    // A count beyond the int64 range fails this test too: no output has it.
    if (!inclusive_count(gates.r0, iranges[1], gates.nr) || gates.nr < 0)
        throw ArgumentError("negative dimensions are not allowed");
    return gates;
}

// The nr * K by np output, uninitialised; an element count beyond the int64
// range is as unallocatable as one beyond the memory.
template <typename T>
RowMajorArray<T> allocate_subset(std::int64_t nr, std::int64_t K, std::int64_t np) {
    std::int64_t rows = 0;
    std::int64_t elements = 0;
    // rows alone can fit while rows * np does not (nr 2^32, K 1, np 2^32), so both products are
    // tested.
    if (!exact_mul(nr, K, rows) || !exact_mul(rows, np, elements)) throw std::bad_alloc();
    return RowMajorArray<T>(rows, np);
}

// K = 1 and the range strategy: one window, that of azimuth iaz.
template <typename T>
SubsetResult<T> single_azimuth_subset(const MatrixView<T>& iq, std::int64_t iaz,
                                      const MatrixView<std::int64_t>& pulseBoundaries, const GateRun& gates,
                                      std::int64_t swathPulses, std::int64_t K, std::int64_t KOffset, bool shapeOnly) {
    const std::int64_t P = iq.cols();
    // iaz may count from the end: with 4 rows, iaz -1 reads row 3. Example row [100, 109]: width
    // 10, centre 105, and with swathPulses below 2 the window is [100, 109] when P exceeds 109.
    const AzimuthSpan span = azimuth_span(pulseBoundaries, normalize_index(iaz, pulseBoundaries.rows(), "iaz"));
    if (!centre_in_pulses(span, P)) throw ArgumentError("Center pulse out of bounds.");
    const PulseWindow window = swath_window(span.centre, swath_width(swathPulses, span.width), P);

    SubsetResult<T> result;
    result.nr = gates.nr;
    result.np = window.length();
    // A shape-only call stops before the gate test and the allocation, so its subset stays 0 x 0;
    // the azimuth tests above still apply.
    if (shapeOnly) return result;

    if (K == 1) {
        // Unlike the range strategy, a lone gate run is not clamped to iq.
        require_range_rows(gates.r0, gates.nr, iq.rows());
        result.subset = allocate_subset<T>(gates.nr, 1, result.np);
        // One-element views over the local window ends, so the worker copies one window per gate.
        const auto first = vector_view(&window.start, 1, 1);
        const auto last = vector_view(&window.end, 1, 1);
        az_subset_iq(iq, result.subset, gates.nr, gates.r0, first, last);
    } else {
        result.subset = allocate_subset<T>(gates.nr, K, result.np);
        range_subset_iq(iq, result.subset, K, KOffset, gates.nr, gates.r0, window.start, window.end);
    }
    return result;
}

// Azimuth strategy: the same gates in K neighbouring azimuths, in scan order,
// each over its own window, all windows cut to the shortest length.
template <typename T>
SubsetResult<T> azimuth_neighbour_subset(const MatrixView<T>& iq, std::int64_t iaz, std::int64_t naz,
                                         bool azIncreasing, const MatrixView<std::int64_t>& pulseBoundaries,
                                         const GateRun& gates, std::int64_t swathPulses, std::int64_t K,
                                         std::int64_t KOffset, bool shapeOnly) {
    if (naz < 1) throw ArgumentError("naz must be greater than 0");
    const std::int64_t P = iq.cols();

    // Each neighbour's pulse-boundary row is read once: the window is cut
    // around the very centre that passed the test, whatever another thread
    // writes into pulseBoundaries meanwhile.
    ColumnArray<std::int64_t> centres(K);
    const int step = azIncreasing ? 1 : -1;
    std::int64_t narrowest = int64_max;
    for (std::int64_t k = 0; k < K; ++k) {
        const std::int64_t azimuth =
            clamp_index(WideIndex(iaz) + step * (WideIndex(k) - K / 2 + KOffset), 0, naz - 1);
        const AzimuthSpan span =
            azimuth_span(pulseBoundaries, normalize_index(azimuth, pulseBoundaries.rows(), "azimuth index"));
        if (!centre_in_pulses(span, P)) throw ArgumentError("A center pulse is out of bounds.");
        centres[k] = span.centre;
        // Spans that pass centre_in_pulses are exact, so narrowest is a real width; swath_width
        // refuses a negative one unless swathPulses is at least 2.
        narrowest = std::min(narrowest, span.width);
    }
    const std::int64_t S = swath_width(swathPulses, narrowest);

    ColumnArray<std::int64_t> starts(K);
    ColumnArray<std::int64_t> ends(K);
    std::int64_t length = int64_max;
    for (std::int64_t k = 0; k < K; ++k) {
        const PulseWindow window = swath_window(centres[k], S, P);
        starts[k] = window.start;
        // Windows cut at an axis end are shorter: with P 100 and S 10, centres 3 and 50 give [0,
        // 7] and [45, 54], so length is 8 and the second becomes [45, 52].
        length = std::min(length, window.length());
    }
    ends = starts + (length - 1);

    SubsetResult<T> result;
    result.nr = gates.nr;
    result.np = length;
    if (shapeOnly) return result;

    result.subset = allocate_subset<T>(gates.nr, K, length);
    // starts and ends are owned here and written by no other thread, as the worker's second
    // reading of them requires.
    az_subset_iq(iq, result.subset, gates.nr, gates.r0, starts, ends);
    return result;
}

}  // namespace

template <typename T>
SubsetResult<T> subset_iq(const MatrixView<T>& iq, std::int64_t iaz, std::int64_t naz, bool azIncreasing,
                          const MatrixView<std::int64_t>& pulseBoundaries, const VectorView<std::int64_t>& iranges,
                          std::int64_t swathPulses, std::int64_t K, std::int64_t KOffset, std::int64_t avgStrat,
                          bool shapeOnly) {
    const GateRun gates = validate_arguments(K, KOffset, avgStrat, pulseBoundaries, iranges);
    if (K >= 2 && avgStrat == 1)
        return azimuth_neighbour_subset(iq, iaz, naz, azIncreasing, pulseBoundaries, gates, swathPulses, K, KOffset,
                                        shapeOnly);
    return single_azimuth_subset(iq, iaz, pulseBoundaries, gates, swathPulses, K, KOffset, shapeOnly);
}

// The two element types the bindings' complex dispatch passes in; the header declares them extern
// so other files use these.
template SubsetResult<std::complex<float>> subset_iq(const MatrixView<std::complex<float>>&, std::int64_t,
                                                     std::int64_t, bool, const MatrixView<std::int64_t>&,
                                                     const VectorView<std::int64_t>&, std::int64_t, std::int64_t,
                                                     std::int64_t, std::int64_t, bool);
template SubsetResult<std::complex<double>> subset_iq(const MatrixView<std::complex<double>>&, std::int64_t,
                                                      std::int64_t, bool, const MatrixView<std::int64_t>&,
                                                      const VectorView<std::int64_t>&, std::int64_t, std::int64_t,
                                                      std::int64_t, std::int64_t, bool);

}  // namespace qorm::proc::algs::iq_subset
