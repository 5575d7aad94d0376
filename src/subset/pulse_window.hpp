// Pulse windows of azimuths: the centre pulse of a pulse-boundary row and a
// swath of pulses around it, cut at the ends of the pulse axis.
#pragma once

#include <cstdint>

#include "common/strided_view.hpp"

namespace qorm::proc::algs::iq_subset {

// Width and centre pulse of one pulse-boundary row [first, last].
struct AzimuthSpan {
    // False when the width or the centre lies outside the int64 range; such
    // a row has no centre inside any pulse axis.
    bool exact;
    std::int64_t width;
    std::int64_t centre;
};

AzimuthSpan azimuth_span(const MatrixView<std::int64_t>& pulseBoundaries, std::int64_t azimuth);

// 0 <= centre < P.
bool centre_in_pulses(const AzimuthSpan& span, std::int64_t P);

// swathPulses when it is at least 2, else the given azimuth width, which must
// then not be negative.
std::int64_t swath_width(std::int64_t swathPulses, std::int64_t azimuthWidth);

// Inclusive pulse range; its length is never negative.
struct PulseWindow {
    std::int64_t start;
    std::int64_t end;
    std::int64_t length() const { return end - start + 1; }
};

// The S pulses around centre (S/2 before it and the rest after), cut, not
// shifted, to [0, P - 1]. Requires 0 <= centre < P and S >= 0.
PulseWindow swath_window(std::int64_t centre, std::int64_t S, std::int64_t P);

}  // namespace qorm::proc::algs::iq_subset
