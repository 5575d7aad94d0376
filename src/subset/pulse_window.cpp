#include "subset/pulse_window.hpp"

#include <algorithm>

#include "subset/index_arithmetic.hpp"
#include "subset/subset_errors.hpp"

namespace qorm::proc::algs::iq_subset {

AzimuthSpan azimuth_span(const MatrixView<std::int64_t>& pulseBoundaries, std::int64_t azimuth) {
    const std::int64_t first = pulseBoundaries(azimuth, 0);
    AzimuthSpan span{false, 0, 0};
    span.exact = inclusive_count(first, pulseBoundaries(azimuth, 1), span.width) &&
                 exact_add(first, floor_div(span.width, 2), span.centre);
    return span;
}

bool centre_in_pulses(const AzimuthSpan& span, std::int64_t P) {
    return span.exact && span.centre >= 0 && span.centre < P;
}

std::int64_t swath_width(std::int64_t swathPulses, std::int64_t azimuthWidth) {
    if (swathPulses >= 2) return swathPulses;
    // A row whose last pulse lies more than one before its first would ask
    // for a window of negative length.
    if (azimuthWidth < 0) throw ArgumentError("pulseBoundaries row has a negative width");
    return azimuthWidth;
}

PulseWindow swath_window(std::int64_t centre, std::int64_t S, std::int64_t P) {
    const std::int64_t before = floor_div(S, 2);
    const std::int64_t after = (S % 2 == 0) ? before - 1 : before;
    // Differences to the pulse-axis ends cannot wrap, unlike centre +/- S/2.
    const std::int64_t start = before >= centre ? 0 : centre - before;
    const std::int64_t end = after >= (P - 1) - centre ? P - 1 : centre + after;
    return {start, end};
}

}  // namespace qorm::proc::algs::iq_subset
