// Grouping of a scan's pulses into overlapping angular sectors.
#pragma once

#include <cstdint>

#include "common/strided_view.hpp"

namespace qorm::proc::algs::pulse_sectors {

// One row per sector: its first and last pulse, both inclusive ([0, 0] for a
// sector no pulse enters), and the sector centres in degrees.
struct PulseBoundariesResult {
    RowMajorArray<std::int64_t> boundaries;
    ColumnArray<float> centres;
};

// True when val lies strictly inside the interval running from low up to
// high, through 360/0 when high <= low. Any NaN among the three gives false.
bool in_degree_range(double val, double low, double high);

// Snaps each angle (degrees) to a grid of sector centres, makes a sector of
// every centre that differs from the previous pulse's, and gives each
// sector the first run of pulses strictly inside it, swept in the direction
// that most successive pulses move.
PulseBoundariesResult find_pulse_boundaries(const VectorView<float>& angle, float pixelWidthDeg,
                                            float beamOverlapDeg);

}  // namespace qorm::proc::algs::pulse_sectors
