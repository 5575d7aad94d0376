#include "utilities/doppler_axis.hpp"

#include <cmath>

namespace qorm::proc::algs::doppler_axis {

double vel_resolution(double nPulses, double prf, double wavelength) { return ((prf / nPulses) * wavelength) * 0.5; }

double vel_resolution_to_n_pulses(double delta_v, double prf, double wavelength) {
    return prf / ((delta_v + delta_v) / wavelength);
}

std::int64_t vel_span_to_num_bins(double delta_v, std::int64_t nFFT, double prf, double wavelength) {
    const double n = static_cast<double>(nFFT);
    const double bin_width = (prf * wavelength) / (n + n);
    const double bins = std::nearbyint(delta_v / bin_width);
    // 2^63: the first value past the int64 range. Converting NaN or anything
    // outside the range would be undefined, and such counts mean "one bin".
    constexpr double int64_end = 9223372036854775808.0;
    if (!(bins > 1.0) || bins >= int64_end) return 1;
    return static_cast<std::int64_t>(bins);
}

}  // namespace qorm::proc::algs::doppler_axis
