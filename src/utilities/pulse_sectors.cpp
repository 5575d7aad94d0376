#include "utilities/pulse_sectors.hpp"

#include <cmath>
#include <stdexcept>

namespace qorm::proc::algs::pulse_sectors {

namespace {

float wrap_degrees(float x) {
    const float r = std::fmod(x, 360.0f);
    return r < 0.0f ? r + 360.0f : r;
}

// Pulse centres with adjacent repeats removed; NaN never equals its
// predecessor, so every NaN centre is kept.
ColumnArray<float> sector_centres(const VectorView<float>& angle, float w, float h) {
    ColumnArray<float> snapped(angle.size());
    Eigen::Index m = 0;
    for (Eigen::Index i = 0; i < angle.size(); ++i) {
        const float q = wrap_degrees(std::nearbyint(angle(i) / w) * w + h);
        if (m == 0 || q != snapped(m - 1)) snapped(m++) = q;
    }
    return snapped.head(m);
}

// Forward when successive pulses mostly increase in angle; a tie, a single
// pulse or NaN differences alone give backward.
bool sweeps_forward(const VectorView<float>& angle) {
    const Eigen::Index n = angle.size();
    if (n < 2) return false;
    double votes = 0.0;
    for (Eigen::Index k = 1; k < n; ++k) {
        const float step = angle(k) - angle(k - 1);
        votes += step > 0.0f ? 1.0 : (step < 0.0f ? -1.0 : 0.0);
    }
    return votes / static_cast<double>(n - 1) > 0.0;
}

// The first run of pulses inside one sector in sweep order; a sector no
// pulse enters keeps its row [0, 0].
template <typename Inside>
void first_run_forward(Eigen::Index n, const Inside& inside, std::int64_t& start, std::int64_t& end) {
    Eigen::Index l = 0;
    while (l < n && !inside(l)) ++l;
    if (l == n) return;
    start = l;
    while (l < n && inside(l)) ++l;
    end = l - 1;
}

template <typename Inside>
void first_run_backward(Eigen::Index n, const Inside& inside, std::int64_t& start, std::int64_t& end) {
    Eigen::Index l = n - 1;
    while (l >= 0 && !inside(l)) --l;
    if (l < 0) return;
    end = l;
    while (l >= 0 && inside(l)) --l;
    start = l + 1;
}

}  // namespace

bool in_degree_range(double val, double low, double high) {
    if (high > low) return low < val && val < high;
    // A NaN end would otherwise leave the other end's half-line inside.
    if (std::isnan(low) || std::isnan(high)) return false;
    return val > low || val < high;
}

PulseBoundariesResult find_pulse_boundaries(const VectorView<float>& angle, float pixelWidthDeg,
                                            float beamOverlapDeg) {
    const Eigen::Index n = angle.size();
    if (n < 1) throw std::invalid_argument("angle must contain at least one pulse");
    // The half-width is also the step of the centre grid.
    const float w = ((beamOverlapDeg + beamOverlapDeg) + pixelWidthDeg) * 0.5f;
    const float h = w * 0.5f;

    PulseBoundariesResult result{RowMajorArray<std::int64_t>(), sector_centres(angle, w, h)};
    const Eigen::Index m = result.centres.size();
    result.boundaries.setZero(m, 2);
    const bool forward = sweeps_forward(angle);

    // A sector's run never depends on another sector's, so each sector is
    // swept on its own and stops as soon as its run has closed.
    for (Eigen::Index k = 0; k < m; ++k) {
        const double lower = wrap_degrees(result.centres(k) - w);
        const double upper = wrap_degrees(w + result.centres(k));
        const auto inside = [&](Eigen::Index l) { return in_degree_range(angle(l), lower, upper); };
        std::int64_t& start = result.boundaries(k, 0);
        std::int64_t& end = result.boundaries(k, 1);
        if (forward)
            first_run_forward(n, inside, start, end);
        else
            first_run_backward(n, inside, start, end);
    }
    return result;
}

}  // namespace qorm::proc::algs::pulse_sectors
